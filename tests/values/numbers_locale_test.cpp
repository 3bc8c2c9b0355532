#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tqlib/tqlib.h"

namespace TQLib201 {
namespace {

TEST(NeutralNumbers, IntegersReadTheWholeText) {
  // White space around the number and a single leading sign are accepted; white space inside it, a
  // second sign, or a sign without digits is not. The fourth and fifth rows are the lowest int64_t
  // and one above the highest, so overflow must give no value instead of wrapping.
  const std::pair<std::u16string_view, std::optional<int64_t>> cases[] = {
      {u"42", 42},
      {u" -42\t", -42},
      {u"+7", 7},
      {u"-9223372036854775808", std::numeric_limits<int64_t>::min()},
      {u"9223372036854775808", std::nullopt},
      {u"12a", std::nullopt},
      {u"1 2", std::nullopt},
      {u"", std::nullopt},
      {u"  ", std::nullopt},
      {u"+-1", std::nullopt},
      {u"+", std::nullopt},
      {u"\u0661\u0662", std::nullopt},  // digits of another script
      {u"1.0", std::nullopt},
  };
  for (auto [text, expected] : cases) {
    EXPECT_EQ(NeutralString::ToInt64(text), expected) << std::string(text.begin(), text.end());
  }
  EXPECT_EQ(NeutralString::ToInt64(u"ff", 16), 255);
  // A radix of 1 is refused with an empty result.
  EXPECT_EQ(NeutralString::ToInt64(u"12", 1), std::nullopt);
  EXPECT_EQ(NeutralString::ToUInt64(u"18446744073709551615"), std::numeric_limits<uint64_t>::max());
  // A negative number must not wrap round to a large unsigned one.
  EXPECT_EQ(NeutralString::ToUInt64(u"-1"), std::nullopt);
  EXPECT_EQ(NeutralString::ToUInt64(u"18446744073709551616"), std::nullopt);
}

TEST(NeutralNumbers, DoublesUseThePointWhateverTheLocale) {
  // A decimal comma, hexadecimal, the words for infinity and NaN, and a number too large for a
  // double (1e400) all give no value.
  const std::pair<std::u16string_view, std::optional<double>> cases[] = {
      {u"2.5", 2.5},           {u" -1e10 ", -1e10},    {u"+0.125", 0.125},      {u".5", 0.5},
      {u"1,5", std::nullopt},  {u"inf", std::nullopt}, {u"nan", std::nullopt},  {u"1e400", std::nullopt},
      {u"0x10", std::nullopt}, {u"", std::nullopt},    {u"1.5x", std::nullopt},
  };
  for (auto [text, expected] : cases) {
    EXPECT_EQ(NeutralString::ToDouble(text), expected) << std::string(text.begin(), text.end());
  }
}

TEST(NeutralNumbers, IntegersToTextInARadix) {
  EXPECT_EQ(SWCharStringConv::ToString(int64_t{-255}), u"-255");
  EXPECT_EQ(SWCharStringConv::ToString(int64_t{255}, 16), u"ff");
  // A negative number is written as a minus sign and its magnitude in any radix, so -5 in binary
  // is -101 and not a two's complement pattern.
  EXPECT_EQ(SWCharStringConv::ToString(int64_t{-5}, 2), u"-101");
  // The magnitude of the lowest int64_t does not fit in int64_t, so negating the value before
  // writing its digits would overflow.
  EXPECT_EQ(SWCharStringConv::ToString(std::numeric_limits<int64_t>::min()), u"-9223372036854775808");
  EXPECT_EQ(SWCharStringConv::ToString(std::numeric_limits<uint64_t>::max()), u"18446744073709551615");
}

TEST(NeutralNumbers, DoublesToTheShortestTextThatReadsBackEqual) {
  EXPECT_EQ(SWCharStringConv::ToString(0.1), u"0.1");
  EXPECT_EQ(SWCharStringConv::ToString(100.0), u"100");
  EXPECT_EQ(SWCharStringConv::ToString(-0.5), u"-0.5");
  EXPECT_EQ(SWCharStringConv::ToString(1e21), u"1e+21");
  // The extremes matter here: the largest double must not be read as overflow, nor the smallest
  // subnormal as zero.
  const double values[] = {1.0 / 3,
                           2.0 / 3 * 1e-70,
                           123456789.0123,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(),
                           -4.35,
                           0.0};
  for (double value : values) {
    // Compared without a tolerance, since the text has to identify exactly the same double.
    EXPECT_EQ(NeutralString::ToDouble(SWCharStringConv::ToString(value)), value);
  }
}

TEST(Locale, TagsToLocaleIds) {
  // Case is ignored, and an underscore works like a hyphen. A region without an entry of its own
  // falls back to its language (fr-BE gives 1036, the id for French), and an unknown or empty tag
  // gives 1033.
  const std::pair<std::u16string_view, uint32_t> cases[] = {
      {u"en", 1033},    {u"EN-us", 1033}, {u"en-GB", 2057}, {u"de", 1031}, {u"de-CH", 2055},
      {u"de_AT", 3079}, {u"fr-BE", 1036}, {u"ja", 1041},    {u"xx", 1033}, {u"", 1033},
  };
  for (auto [tag, lcid] : cases)
    EXPECT_EQ(SLocale::Rfc1766ToLcid(tag), lcid) << std::string(tag.begin(), tag.end());
}

TEST(Locale, ShortDatesAndTimes) {
  EXPECT_EQ(SLocale::FormatDate(1033, 2026, 12, 31), u"12/31/2026");
  EXPECT_EQ(SLocale::FormatDate(1033, 2026, 1, 5), u"1/5/2026");
  EXPECT_EQ(SLocale::FormatDate(1031, 2026, 1, 5), u"05.01.2026");
  EXPECT_EQ(SLocale::FormatDate(2057, 2026, 1, 5), u"05/01/2026");
  EXPECT_EQ(SLocale::FormatDate(1041, 2026, 1, 5), u"2026-01-05");
  // A negative year keeps its sign in front of four padded digits.
  EXPECT_EQ(SLocale::FormatDate(1041, -44, 3, 15), u"-0044-03-15");

  // The last argument, 250, leaves no trace in the text. On the 12-hour clock, hours 0 and 12 are
  // both written as 12, told apart by AM and PM.
  EXPECT_EQ(SLocale::FormatTime(1033, 13, 2, 5, 250), u"1:02:05 PM");
  EXPECT_EQ(SLocale::FormatTime(1033, 0, 0, 0, 0), u"12:00:00 AM");
  EXPECT_EQ(SLocale::FormatTime(1033, 12, 0, 0, 0), u"12:00:00 PM");
  EXPECT_EQ(SLocale::FormatTime(1031, 13, 2, 5, 0), u"13:02:05");
  EXPECT_EQ(SLocale::FormatTime(1041, 9, 0, 7, 0), u"09:00:07");
}

}  // namespace
}  // namespace TQLib201
