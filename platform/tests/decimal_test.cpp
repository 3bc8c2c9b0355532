// One set of cases for both systems: OLE Automation on Windows and our own arithmetic on Linux
// must give the same answers.
#include "platform/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace ovdb::platform {
namespace {

using namespace std::string_view_literals;

constexpr uint32_t kAllHigh = 0xFFFFFFFF;
constexpr uint64_t kAllLow = 0xFFFFFFFFFFFFFFFF;

struct Decimal {
  uint8_t scale;
  uint8_t sign;
  uint32_t high;
  uint64_t low;

  DbDecimal Value() const { return DbDecimal{DbDecimal_Signature, scale, sign, high, low}; }
  bool operator==(const Decimal&) const = default;
};

std::optional<Decimal> Fields(const std::optional<DbDecimal>& value) {
  if (!value) return std::nullopt;
  EXPECT_EQ(value->signature, DbDecimal_Signature);
  return Decimal{value->scale, value->sign, value->high, value->low};
}

std::string Narrow(std::u16string_view text) {
  return std::string(text.begin(), text.end());
}

void PrintTo(const Decimal& d, std::ostream* out) {
  *out << "{scale " << int{d.scale} << ", sign " << int{d.sign} << ", " << d.high << ", " << d.low << "}";
}

constexpr std::nullopt_t kNone = std::nullopt;

TEST(Decimal, ReadsTheTextFormsOleAccepts) {
  const struct {
    std::u16string_view text;
    std::optional<Decimal> expected;
  } cases[] = {
      {u"123.45", Decimal{2, 0, 0, 12345}},
      {u"-123.45", Decimal{2, 128, 0, 12345}},
      {u"00012.3400", Decimal{2, 0, 0, 1234}},  // trailing zeros of a number go
      {u" \t12 ", Decimal{0, 0, 0, 12}},
      {u"1,000", Decimal{0, 0, 0, 1000}},
      {u"1e5", Decimal{0, 0, 0, 100000}},
      {u"1.5E-3", Decimal{4, 0, 0, 15}},
      {u"1.e2", Decimal{0, 0, 0, 100}},
      {u".5", Decimal{1, 0, 0, 5}},
      {u"5.", Decimal{0, 0, 0, 5}},
      {u"+5", Decimal{0, 0, 0, 5}},
      {u"(5)", Decimal{0, 128, 0, 5}},
      {u"1.5-", Decimal{1, 128, 0, 15}},
      {u"$-1", Decimal{0, 128, 0, 1}},
      {u"-0", Decimal{0, 0, 0, 0}},
      {u"0.000", Decimal{3, 0, 0, 0}},  // a zero keeps its places
      {u"-0.00", Decimal{2, 128, 0, 0}},
      {u"79228162514264337593543950335", Decimal{0, 0, kAllHigh, kAllLow}},
      {u"7922816251426433759354395033.5", Decimal{1, 0, kAllHigh, kAllLow}},
      {u"0.0000000000000000000000000001", Decimal{28, 0, 0, 1}},
      {u"1.0E28", Decimal{0, 0, 542101086, 4477988020393345024}},
      {u"1.00000000000000000000000000000000000000000000", Decimal{0, 0, 0, 1}},
      {u"79228162514264337593543950336", kNone},  // 2^96
      {u"7922816251426433759354395033.6", kNone},
      {u"1E29", kNone},
      {u"0.00000000000000000000000000001", kNone},  // a 29th place
      {u"1e-400", kNone},
      {u"1e400", kNone},
      {u"", kNone},
      {u" ", kNone},
      {u".", kNone},
      {u"abc", kNone},
      {u"12abc", kNone},
      {u"1 000", kNone},
      {u"1.2.3", kNone},
      {u"--5", kNone},
      {u",5", kNone},
      {u"1e", kNone},
      {u"1e2.5", kNone},
      {u"0x10", kNone},
      {u"12\0"sv, kNone},  // OLE would stop at the NUL
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fields(DecimalFromString(c.text)), c.expected) << Narrow(c.text);
  }
}

TEST(Decimal, ReadsCurrencyRoundedToFourPlaces) {
  const struct {
    std::u16string_view text;
    std::optional<DbCurrency> expected;
  } cases[] = {
      {u"123.45", 1234500},
      {u"-123.45", -1234500},
      {u"1.23456", 12346},
      {u"1.23455", 12346},  // half away from zero
      {u"1.23465", 12347},
      {u"-1.00005", -10001},
      {u"0.00004", 0},
      {u"0.99999999999999999999999999995", 10000},
      {u"(1.5)", -15000},
      {u"1e5", 1000000000},
      {u"922337203685477", 9223372036854770000},
      {u"922337203685478", kNone},
      {u"-922337203685478", kNone},
      {u"1e400", kNone},
      {u"", kNone},
      {u"abc", kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrencyFromText(c.text), c.expected) << Narrow(c.text);
  }
}

TEST(Decimal, KeepsTheDigitsADoubleHolds) {
  const struct {
    double value;
    std::optional<Decimal> expected;
  } cases[] = {
      {0.0, Decimal{0, 0, 0, 0}},
      {-0.0, Decimal{0, 0, 0, 0}},
      {0.1, Decimal{1, 0, 0, 1}},
      {0.1 + 0.2, Decimal{1, 0, 0, 3}},
      {1.0 / 3, Decimal{16, 0, 0, 3333333333333333}},
      {-2.5, Decimal{1, 128, 0, 25}},
      {-100.25, Decimal{2, 128, 0, 10025}},
      {12345.678901234567, Decimal{11, 0, 0, 1234567890123457}},
      {895417.88489999995, Decimal{4, 0, 0, 8954178849}},  // rounded a place at a time
      {424.22153149230735, Decimal{13, 0, 0, 4242215314923074}},
      {999999999999999.88, Decimal{0, 0, 0, 1000000000000000}},
      {123456789012345678.0, Decimal{0, 0, 0, 123456789012345680}},
      {1e28, Decimal{0, 0, 542101086, 4477987603513081856}},  // a whole double is kept exactly
      {1e-28, Decimal{28, 0, 0, 1}},
      {-4.4432173843109872e-23, Decimal{28, 128, 0, 444322}},
      {6e-29, Decimal{0, 0, 0, 0}},
      {5e-324, Decimal{0, 0, 0, 0}},
      {8e28, kNone},
      {std::numeric_limits<double>::infinity(), kNone},
      {std::numeric_limits<double>::quiet_NaN(), kNone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fields(DecimalFromDouble(c.value)), c.expected) << c.value;
  }
}

TEST(Decimal, ConvertsADecimalToTextDoubleCurrencyAndWholeNumber) {
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const struct {
    Decimal value;
    std::u16string_view text;
    std::optional<double> real;
    std::optional<DbCurrency> currency;
    std::optional<int64_t> floor;
  } cases[] = {
      {{2, 0, 0, 150}, u"1.5", 1.5, 15000, 1},
      {{2, 128, 0, 150}, u"-1.5", -1.5, -15000, -2},
      {{4, 0, 0, 123456}, u"12.3456", 12.3456, 123456, 12},
      {{5, 0, 0, 123455}, u"1.23455", 1.23455, 12346, 1},
      {{5, 128, 0, 123465}, u"-1.23465", -1.23465, -12347, -2},
      {{1, 128, 0, 1}, u"-0.1", -0.1, -1000, -1},
      {{2, 128, 0, 100}, u"-1", -1.0, -10000, -1},
      {{3, 0, 0, 1000}, u"1", 1.0, 10000, 1},
      {{0, 128, 0, 0}, u"0", 0.0, 0, 0},
      {{10, 128, 0, 0}, u"0", 0.0, 0, 0},
      {{20, 0, 0, 12345678901234567890U}, u"0.1234567890123456789", 0.12345678901234568, 1235, 0},
      {{3, 128, 0, 1}, u"-0.001", -0.001, -10, -1},
      {{0, 0, 0, 922337203685477},
       u"922337203685477",
       922337203685477.0,
       9223372036854770000,
       922337203685477},
      {{0, 0, 0, 922337203685478}, u"922337203685478", 922337203685478.0, kNone, 922337203685478},
      {{0, 0, 0, 9223372036854775807}, u"9223372036854775807", 9223372036854775807.0, kNone, kMax},
      {{0, 0, 0, 9223372036854775808U}, u"9223372036854775808", 9223372036854775808.0, kNone, kNone},
      {{0, 128, 0, 9223372036854775808U}, u"-9223372036854775808", -9223372036854775808.0, kNone, kMin},
      {{0, 128, 0, 9223372036854775809U}, u"-9223372036854775809", -9223372036854775808.0, kNone, kNone},
      {{0, 0, kAllHigh, kAllLow},
       u"79228162514264337593543950335",
       79228162514264337593543950335.0,
       kNone,
       kNone},
      // OLE refuses a scale beyond 28 and a sign byte other than 0 and 128.
      {{29, 0, 0, 1}, u"", kNone, kNone, kNone},
      {{0, 1, 0, 5}, u"", kNone, kNone, kNone},
  };
  for (const auto& c : cases) {
    const DbDecimal value = c.value.Value();
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(DecimalToText(value), c.text);
    EXPECT_EQ(DecimalToDouble(value), c.real);
    EXPECT_EQ(DecimalToCurrency(value), c.currency);
    EXPECT_EQ(DecimalFloorToInt64(value), c.floor);
  }
}

TEST(Decimal, WritesCurrencyWithoutTrailingZeros) {
  const struct {
    DbCurrency value;
    std::u16string_view text;
  } cases[] = {
      {0, u"0"},
      {123456, u"12.3456"},
      {-123456, u"-12.3456"},
      {15000, u"1.5"},
      {-5000, u"-0.5"},
      {100, u"0.01"},
      {-1, u"-0.0001"},
      {10000, u"1"},
      {std::numeric_limits<int64_t>::max(), u"922337203685477.5807"},
      {std::numeric_limits<int64_t>::min(), u"-922337203685477.5808"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CurrencyToText(c.value), c.text) << c.value;
  }
}

}  // namespace
}  // namespace ovdb::platform
