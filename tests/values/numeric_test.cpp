/*
 * Checks how an ODBC numeric, a 128-bit magnitude with a scale, becomes a DbDecimal, whose
 * magnitude has 96 bits. Digits after the decimal point are given up one at a time until the value
 * fits, and a value whose whole part is too large yields no result. The helpers build numerics
 * from decimal text and turn a DbDecimal back into the same byte form, so CompareMagnitude can
 * judge the outcome.
 */
#include "dbdll/odbc/api/numeric.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace ovdb {
namespace {

// The 16-byte little-endian magnitude of a number written in decimal digits.
void SetMagnitude(SQL_NUMERIC_STRUCT& numeric, std::string_view digits) {
  // The loop multiplies what is already there, so it has to start from zero. An empty text
  // therefore stands for 0.
  std::memset(numeric.val, 0, sizeof numeric.val);
  for (char digit : digits) {
    unsigned carry = static_cast<unsigned>(digit - '0');
    // Multiplies the whole number by ten and adds the digit, lowest byte first. For "256" the
    // bytes hold 25 before the last digit; 25 * 10 + 6 = 256 leaves 0 in the first byte and
    // carries 1 into the second. A carry out of the last byte is lost, so the digits must stay
    // below 2^128.
    for (SQLCHAR& byte : numeric.val) {
      unsigned value = byte * 10u + carry;
      byte = static_cast<SQLCHAR>(value & 0xFF);
      carry = value >> 8;
    }
  }
}

// A sign of 1 means positive and 0 negative, as SQL_NUMERIC_STRUCT defines it.
SQL_NUMERIC_STRUCT Numeric(int precision, int scale, int sign, std::string_view digits) {
  SQL_NUMERIC_STRUCT numeric{};
  numeric.precision = static_cast<SQLCHAR>(precision);
  numeric.scale = static_cast<SQLSCHAR>(scale);
  numeric.sign = static_cast<SQLCHAR>(sign);
  SetMagnitude(numeric, digits);
  return numeric;
}

// The DECIMAL's 96-bit magnitude in the numeric structure's form, for comparing.
SQL_NUMERIC_STRUCT MagnitudeOf(const DbDecimal& decimal) {
  SQL_NUMERIC_STRUCT numeric{};
  // The low 64 bits fill bytes 0 to 7 and the high 32 bits bytes 8 to 11; the top four bytes stay
  // zero.
  for (int i = 0; i < 8; ++i) numeric.val[i] = static_cast<SQLCHAR>(decimal.low >> (8 * i));
  for (int i = 0; i < 4; ++i) numeric.val[8 + i] = static_cast<SQLCHAR>(decimal.high >> (8 * i));
  return numeric;
}

// These two values sit on either side of the 96-bit limit: the second is the largest magnitude
// that fits, the first the smallest that does not.
const std::string_view TwoTo96 = "79228162514264337593543950336";
const std::string_view TwoTo96MinusOne = "79228162514264337593543950335";
const std::string_view AllBytesSet = "340282366920938463463374607431768211455";  // 2^128 - 1

// The scale and digits are compared only when fits is true.
struct ReductionCase {
  const char* name;
  SQL_NUMERIC_STRUCT numeric;
  bool fits;
  int scale;
  std::string_view digits;
};

TEST(NumericToDecimal, ReducesUntilTheValueFits) {
  // Dropped digits are cut off, not rounded: 2^96 ends in 336 and becomes a number ending in 33.
  // For 10^24 at scale 10 the stored integer is 10^34; six digits go before 10^28 fits, leaving
  // scale 4. With all bits set at scale 5, only five digits can go and the rest is still too
  // large. A negative scale is multiplied out to scale 0, and that product can overflow too.
  const ReductionCase cases[] = {
      {"small value", Numeric(10, 2, 1, "12345"), true, 2, "12345"},
      {"largest magnitude keeps its scale", Numeric(38, 10, 1, TwoTo96MinusOne), true, 10, TwoTo96MinusOne},
      {"10^24 in DECIMAL(38,10)", Numeric(38, 10, 1, "10000000000000000000000000000000000"), true, 4,
       "10000000000000000000000000000"},
      {"10^37 at scale 10", Numeric(38, 10, 1, "10000000000000000000000000000000000000"), true, 1,
       "10000000000000000000000000000"},
      {"2^96 drops one digit", Numeric(38, 4, 1, TwoTo96), true, 3, "7922816251426433759354395033"},
      {"all bits set", Numeric(38, 38, 1, AllBytesSet), true, 28, "34028236692093846346337460743"},
      {"all bits set with too few fraction digits", Numeric(38, 5, 1, AllBytesSet), false, 0, ""},
      {"whole number above 96 bits", Numeric(29, 0, 1, TwoTo96), false, 0, ""},
      {"scale above 28 is cut to 28", Numeric(31, 30, 1, "123"), true, 28, "1"},
      {"zero at scale 40", Numeric(3, 40, 1, "0"), true, 28, "0"},
      {"precision byte ignored", Numeric(5, 10, 1, "10000000000000000000000000000000000"), true, 4,
       "10000000000000000000000000000"},
      {"negative scale is multiplied out", Numeric(5, -2, 1, "5"), true, 0, "500"},
      {"negative scale to the limit", Numeric(5, -1, 1, "7922816251426433759354395033"), true, 0,
       "79228162514264337593543950330"},
      {"negative scale beyond 96 bits", Numeric(5, -1, 1, "10000000000000000000000000000"), false, 0, ""},
      {"negative scale beyond 128 bits", Numeric(5, -128, 1, "1"), false, 0, ""},
  };
  for (const ReductionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<DbDecimal> decimal = NumericToDecimal(c.numeric);
    // This must come first, since the next line skips the remaining checks for a value that does
    // not fit.
    ASSERT_EQ(decimal.has_value(), c.fits);
    if (!decimal) continue;
    EXPECT_EQ(decimal->signature, DbDecimal_Signature);
    EXPECT_EQ(decimal->scale, c.scale);
    EXPECT_EQ(decimal->sign, 0);
    EXPECT_EQ(CompareMagnitude(MagnitudeOf(*decimal), Numeric(0, 0, 1, c.digits)), 0);
  }
}

TEST(NumericToDecimal, SignAndLayout) {
  std::optional<DbDecimal> negative = NumericToDecimal(Numeric(10, 2, 0, "12345"));
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->sign, DbDecimal_Negative);
  EXPECT_EQ(negative->low, 12345u);
  EXPECT_EQ(negative->high, 0u);

  std::optional<DbDecimal> wide = NumericToDecimal(Numeric(38, 0, 1, TwoTo96MinusOne));
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->low, ~uint64_t{0});
  EXPECT_EQ(wide->high, 0xFFFFFFFFu);
}

TEST(NumericToDecimal, ReductionKeepsPrecisionInStep) {
  // ReduceNumeric changes its argument in place; one dropped digit lowers the precision from 38 to
  // 37 and the scale from 4 to 3.
  SQL_NUMERIC_STRUCT numeric = Numeric(38, 4, 1, TwoTo96);
  ASSERT_TRUE(ReduceNumeric(numeric));
  EXPECT_EQ(numeric.precision, 37);
  EXPECT_EQ(numeric.scale, 3);

  // 1999 divided by ten gives 199, where rounding would give 200.
  SQL_NUMERIC_STRUCT truncated = Numeric(4, 1, 1, "1999");
  DivideMagnitudeBy10(truncated);
  EXPECT_EQ(CompareMagnitude(truncated, Numeric(0, 0, 1, "199")), 0);
  EXPECT_EQ(truncated.precision, 3);
  EXPECT_EQ(truncated.scale, 0);
}

TEST(NumericToDecimal, MagnitudesCompareFromTheTopByte) {
  EXPECT_EQ(CompareMagnitude(Numeric(0, 0, 1, TwoTo96), Numeric(0, 0, 1, TwoTo96MinusOne)), 1);
  // 255 is stored as FF 00 and 256 as 00 01, so a comparison that began with the lowest byte would
  // order them wrongly.
  EXPECT_EQ(CompareMagnitude(Numeric(0, 0, 1, "255"), Numeric(0, 0, 1, "256")), -1);
  // Precision, scale and sign play no part in the comparison.
  EXPECT_EQ(CompareMagnitude(Numeric(1, 0, 0, "7"), Numeric(9, 3, 1, "7")), 0);
}

}  // namespace
}  // namespace ovdb
