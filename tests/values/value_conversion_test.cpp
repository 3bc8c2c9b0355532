#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dbdll/src/value_types.h"
#include "tests/values/value_fixtures.h"

namespace ovdb {
namespace {

using namespace testing_values;

struct ConversionCase {
  const char* name;
  Value source;
  uint32_t target;
  DbResult result;
  Value expected;  // compared when the conversion succeeds
};

ConversionCase Converts(const char* name, Value source, Value expected) {
  uint32_t target = expected.type;
  return {name, std::move(source), target, DbErr_NoError, std::move(expected)};
}

ConversionCase Fails(const char* name, Value source, uint32_t target) {
  return {name, std::move(source), target, DbErr_ConversionFailed, {}};
}

void Check(const ConversionCase& c) {
  SCOPED_TRACE(c.name);
  std::vector<std::byte> destination(64, std::byte{0xCD});
  DbResult result =
      ConvertValue(c.source.data(), c.source.type, destination.data(), c.target, destination.size());
  ASSERT_EQ(result, c.result);
  if (result != DbErr_NoError) return;
  if (c.target == DbValueType_String) {
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(destination.data())),
              std::u16string(reinterpret_cast<const char16_t*>(c.expected.data())));
  } else {
    destination.resize(c.expected.bytes.size());
    EXPECT_EQ(destination, c.expected.bytes);
  }
}

constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
constexpr uint64_t UInt64Max = std::numeric_limits<uint64_t>::max();

TEST(ValueConversion, IntegerTargetsTakeExactlyTheirRange) {
  struct Range {
    uint32_t type;
    int64_t minimum;
    int64_t maximum;
  };
  const Range ranges[] = {{DbValueType_Int8, -128, 127},
                          {DbValueType_UInt8, 0, 255},
                          {DbValueType_Int16, -32768, 32767},
                          {DbValueType_UInt16, 0, 65535},
                          {DbValueType_Int32, -2147483648LL, 2147483647},
                          {DbValueType_UInt32, 0, 4294967295LL}};
  for (const Range& range : ranges) {
    SCOPED_TRACE(range.type);
    for (int64_t value : {range.minimum, range.maximum}) {
      Value result = Of(range.type, value);  // little-endian: the low bytes are the narrow value
      result.bytes.resize(GetValueTypeSize(range.type));
      Check(Converts("inside", Of(DbValueType_Int64, value), result));
    }
    Check(Fails("below", Of(DbValueType_Int64, range.minimum - 1), range.type));
    Check(Fails("above", Of(DbValueType_Int64, range.maximum + 1), range.type));
  }
  Check(Converts("int64 min", Of(DbValueType_Int64, Int64Min), Of(DbValueType_Int64, Int64Min)));
  Check(Fails("uint64 max to int64", Of(DbValueType_UInt64, UInt64Max), DbValueType_Int64));
  Check(Converts("int8 widens", Of(DbValueType_Int8, int8_t{-1}), Of(DbValueType_Int64, int64_t{-1})));
  Check(Fails("negative to uint64", Of(DbValueType_Int32, -1), DbValueType_UInt64));
  Check(Converts("uint64 from text", Text(u"18446744073709551615"), Of(DbValueType_UInt64, UInt64Max)));
}

TEST(ValueConversion, FromEachSourceToIntegersAndBooleans) {
  const ConversionCase cases[] = {
      Converts("double truncates", Of(DbValueType_Double, -2.7), Of(DbValueType_Int32, -2)),
      Converts("double near 2^64", Of(DbValueType_Double, 1.8e19),
               Of(DbValueType_UInt64, uint64_t{18000000000000000000u})),
      Fails("NaN", Of(DbValueType_Double, std::nan("")), DbValueType_Int32),
      Fails("NaN to boolean", Of(DbValueType_Double, std::nan("")), DbValueType_Boolean),
      Fails("double beyond 64 bits", Of(DbValueType_Double, 1e300), DbValueType_Int64),
      Converts("currency truncates", Of(DbValueType_Currency, int64_t{-123456}), Of(DbValueType_Int32, -12)),
      Converts("boolean is 0 or 1", Of(DbValueType_Boolean, uint16_t{5}), Of(DbValueType_Int32, 1)),
      Converts("date gives its day", Calendar(DbValueType_Date, 2451544, -1), Of(DbValueType_Int32, 2451544)),
      Converts("time gives its seconds", Calendar(DbValueType_Time, -1, 3725),
               Of(DbValueType_Int16, int16_t{3725})),
      Converts("text", Text(u" 42 "), Of(DbValueType_Int32, 42)),
      Fails("text with a letter", Text(u"42a"), DbValueType_Int32),
      Fails("fraction as text", Text(u"2.5"), DbValueType_Int32),
      Fails("memo out of range", Text(u"-1", DbValueType_Memo), DbValueType_UInt8),
      Converts("decimal floors", Decimal(1, true, 0, 15), Of(DbValueType_Int32, -2)),
      Fails("decimal beyond 64 bits", Decimal(0, false, 0xFFFFFFFF, UInt64Max), DbValueType_Int64),
      Converts("opaque's first word", Of(DbValueType_Opaque, uint64_t{0x100000005}),
               Of(DbValueType_UInt32, 5u)),
      Converts("any value to boolean", Of(DbValueType_Int64, int64_t{-9}),
               Of(DbValueType_Boolean, uint16_t{1})),
      Converts("zero to boolean", Of(DbValueType_Double, 0.25), Of(DbValueType_Boolean, uint16_t{0})),
      // A boolean holds any number, however large.
      Converts("double beyond 64 bits to boolean", Of(DbValueType_Double, 1e20),
               Of(DbValueType_Boolean, uint16_t{1})),
      Converts("infinity to boolean", Of(DbValueType_Double, -HUGE_VAL),
               Of(DbValueType_Boolean, uint16_t{1})),
      Converts("decimal beyond 64 bits to boolean", Decimal(0, false, 0xFFFFFFFF, UInt64Max),
               Of(DbValueType_Boolean, uint16_t{1})),
      Converts("negative decimal beyond 64 bits to boolean", Decimal(0, true, 1, 0),
               Of(DbValueType_Boolean, uint16_t{1})),
      Converts("decimal fraction to boolean", Decimal(1, false, 0, 5), Of(DbValueType_Boolean, uint16_t{0})),
      Fails("malformed decimal to boolean", Decimal(40, false, 0, 1), DbValueType_Boolean),
      Fails("malformed decimal", Decimal(40, false, 0, 1), DbValueType_Int32),
      Fails("blob", Of(DbValueType_Blob, uint64_t{0}), DbValueType_Int32),
      Fails("unused type", Of(DbValueType_Unused, uint64_t{0}), DbValueType_Int32),
      Fails("unset type", Of(DbValueType_Unset, uint64_t{0}), DbValueType_Int32),
  };
  for (const ConversionCase& c : cases) Check(c);
}

TEST(ValueConversion, DoublesCurrenciesAndDecimals) {
  const ConversionCase cases[] = {
      Converts("uint64 to double", Of(DbValueType_UInt64, UInt64Max),
               Of(DbValueType_Double, 18446744073709551616.0)),
      Converts("currency to double", Of(DbValueType_Currency, int64_t{123456}),
               Of(DbValueType_Double, 12.3456)),
      Converts("boolean's 16 bits", Of(DbValueType_Boolean, uint16_t{65535}),
               Of(DbValueType_Double, 65535.0)),
      Converts("text to double", Text(u"-2.5e3"), Of(DbValueType_Double, -2500.0)),
      Fails("text that is no number", Text(u"1,5"), DbValueType_Double),
      Converts("interface's first word, signed", Of(DbValueType_Interface, uint64_t{0xFFFFFFFF}),
               Of(DbValueType_Double, -1.0)),
      Converts("decimal to double", Decimal(2, false, 0, 12345), Of(DbValueType_Double, 123.45)),

      Converts("double rounds half up", Of(DbValueType_Double, 2.5),
               Of(DbValueType_Currency, int64_t{25000})),
      Converts("tiny negative is zero", Of(DbValueType_Double, -0.00004),
               Of(DbValueType_Currency, int64_t{0})),
      // The double nearest -0.00005 lies a little below it, so more than half a unit below zero.
      Converts("just beyond a negative half", Of(DbValueType_Double, -0.00005),
               Of(DbValueType_Currency, int64_t{-1})),
      // The double's exact value times 10000, rounded once: 562950033540230.5 is exactly that.
      Converts("large amount to the unit", Of(DbValueType_Double, 562950033540230.5),
               Of(DbValueType_Currency, int64_t{5629500335402305000})),
      // Exactly -85560026844593.50622..., whose product in doubles rounds to the half.
      Converts("negative amount just below a half", Of(DbValueType_Double, -8556002684.4593506),
               Of(DbValueType_Currency, int64_t{-85560026844594})),
      Converts("half rounds up", Of(DbValueType_Double, 0.03125), Of(DbValueType_Currency, int64_t{313})),
      Converts("negative half rounds up", Of(DbValueType_Double, -0.03125),
               Of(DbValueType_Currency, int64_t{-312})),
      Converts("largest double amount", Of(DbValueType_Double, 922337203685477.5),
               Of(DbValueType_Currency, int64_t{9223372036854775000})),
      Converts("most negative double amount", Of(DbValueType_Double, -922337203685477.5),
               Of(DbValueType_Currency, int64_t{-9223372036854775000})),
      Fails("just beyond 64 bits", Of(DbValueType_Double, 922337203685477.625), DbValueType_Currency),
      Fails("just beyond 64 bits below", Of(DbValueType_Double, -922337203685477.625), DbValueType_Currency),
      Fails("NaN to currency", Of(DbValueType_Double, std::nan("")), DbValueType_Currency),
      Fails("infinity to currency", Of(DbValueType_Double, -HUGE_VAL), DbValueType_Currency),
      Fails("double too large for currency", Of(DbValueType_Double, 1e15), DbValueType_Currency),
      Converts("largest integer amount", Of(DbValueType_Int64, int64_t{922337203685477}),
               Of(DbValueType_Currency, int64_t{9223372036854770000})),
      Fails("integer too large for currency", Of(DbValueType_Int64, int64_t{922337203685478}),
            DbValueType_Currency),
      Fails("uint64 too large for currency", Of(DbValueType_UInt64, UInt64Max), DbValueType_Currency),
      Converts("boolean to currency", Of(DbValueType_Boolean, uint16_t{3}),
               Of(DbValueType_Currency, int64_t{30000})),
      Converts("date to currency", Calendar(DbValueType_Date, 10, -1),
               Of(DbValueType_Currency, int64_t{100000})),
      Converts("text to currency", Text(u"12.3456"), Of(DbValueType_Currency, int64_t{123456})),
      Converts("decimal to currency", Decimal(2, true, 0, 12345),
               Of(DbValueType_Currency, int64_t{-1234500})),

      Converts("int64 to decimal", Of(DbValueType_Int64, int64_t{-5}), Decimal(0, true, 0, 5)),
      Converts("uint64 to decimal", Of(DbValueType_UInt64, UInt64Max), Decimal(0, false, 0, UInt64Max)),
      Converts("currency keeps its scale", Of(DbValueType_Currency, int64_t{-123456}),
               Decimal(4, true, 0, 123456)),
      Converts("time to decimal", Calendar(DbValueType_Time, -1, 60), Decimal(0, false, 0, 60)),
      Converts("text to decimal", Text(u"-0.5"), Decimal(1, true, 0, 5)),
      Converts("double to decimal", Of(DbValueType_Double, 0.5), Decimal(1, false, 0, 5)),
      Fails("NaN to decimal", Of(DbValueType_Double, std::nan("")), DbValueType_Decimal),
      Fails("double beyond a decimal", Of(DbValueType_Double, 1e30), DbValueType_Decimal),
      Fails("blob to decimal", Of(DbValueType_Blob, uint64_t{0}), DbValueType_Decimal),
  };
  for (const ConversionCase& c : cases) Check(c);
}

TEST(ValueConversion, DatesAndTimes) {
  const ConversionCase cases[] = {
      Converts("integer is a day", Of(DbValueType_Int32, 100), Calendar(DbValueType_DateTime, 100, -1)),
      Converts("integer is seconds", Of(DbValueType_Int32, 100), Calendar(DbValueType_Time, -1, 100)),
      Converts("int64's low word", Of(DbValueType_Int64, int64_t{0x100000007}),
               Calendar(DbValueType_Date, 7, -1)),
      Converts("double truncates", Of(DbValueType_Double, 2451544.9),
               Calendar(DbValueType_Date, 2451544, -1)),
      Fails("double beyond 32 bits", Of(DbValueType_Double, 1e10), DbValueType_Date),
      Fails("NaN to time", Of(DbValueType_Double, std::nan("")), DbValueType_Time),
      Converts("currency's whole part", Of(DbValueType_Currency, int64_t{36000}),
               Calendar(DbValueType_Time, -1, 3)),
      Converts("date-time to time", Calendar(DbValueType_DateTime, 2451544, 3600, 5),
               Calendar(DbValueType_Time, -1, 3600, 5)),
      Converts("date-time to date", Calendar(DbValueType_DateTime, 2451544, 3600, 5),
               Calendar(DbValueType_Date, 2451544, -1)),
      Converts("date to time is midnight", Calendar(DbValueType_Date, 2451544, -1),
               Calendar(DbValueType_Time, -1, 0)),
      Converts("time to date-time", Calendar(DbValueType_Time, -1, 60, 9),
               Calendar(DbValueType_DateTime, -1, 60, 9)),
      Converts("decimal's whole part", Decimal(1, false, 0, 75), Calendar(DbValueType_Date, 7, -1)),
      Fails("boolean", Of(DbValueType_Boolean, uint16_t{1}), DbValueType_Date),
      Fails("text", Text(u"2000-01-01"), DbValueType_DateTime),
      Fails("opaque", Of(DbValueType_Opaque, uint64_t{1}), DbValueType_Time),
      Fails("nothing converts to opaque", Of(DbValueType_Int32, 1), DbValueType_Opaque),
      Fails("nothing converts to the unused type", Of(DbValueType_Int32, 1), DbValueType_Unused),
  };
  for (const ConversionCase& c : cases) Check(c);
}

TEST(ValueConversion, ArgumentsAndBufferSizes) {
  int32_t number = 1;
  std::byte buffer[16] = {};
  EXPECT_EQ(ConvertValue(nullptr, DbValueType_Int32, buffer, DbValueType_Int32, sizeof buffer),
            DbErr_InvalidArgument);
  EXPECT_EQ(ConvertValue(&number, DbValueType_Int32, nullptr, DbValueType_Int32, 4), DbErr_InvalidArgument);
  EXPECT_EQ(ConvertValue(&number, DbValueType_Int32, buffer, DbValueType_Blob, sizeof buffer),
            DbErr_InvalidArgument);
  EXPECT_EQ(ConvertValue(&number, DbValueType_Int32, buffer, DbValueType_Unset, sizeof buffer),
            DbErr_InvalidArgument);

  // The size is checked before the source is read: the one-byte source would be read past its end.
  int8_t small = 1;
  EXPECT_EQ(ConvertValue(&small, DbValueType_Double, buffer, DbValueType_Double, 4), DbErr_BufferTooSmall);
  EXPECT_EQ(ConvertValue(&number, DbValueType_Int32, buffer, DbValueType_Decimal, 15), DbErr_BufferTooSmall);

  // A text target needs room for its terminator at least.
  char16_t text[2] = {u'x', u'x'};
  EXPECT_EQ(ConvertValue(&number, DbValueType_Int32, text, DbValueType_String, 1), DbErr_BufferTooSmall);
  EXPECT_EQ(ConvertValue(u"abc", DbValueType_String, text, DbValueType_Memo, 0), DbErr_BufferTooSmall);
  EXPECT_EQ(ConvertValue(u"abc", DbValueType_String, text, DbValueType_Memo, 2), DbErr_NoError);
  EXPECT_EQ(text[0], u'\0');
  EXPECT_EQ(text[1], u'x');
}

TEST(ValueConversion, TextIsTruncatedToTheBuffer) {
  std::u16string hundred(100, u'a');
  for (char16_t& c : hundred) c = static_cast<char16_t>(u'a' + (&c - hundred.data()) % 26);
  std::vector<char16_t> destination(40, u'#');
  ASSERT_EQ(ConvertValue(hundred.c_str(), DbValueType_Memo, destination.data(), DbValueType_String, 64),
            DbErr_NoError);
  EXPECT_EQ(std::u16string(destination.data()), hundred.substr(0, 31));
  EXPECT_EQ(destination[32], u'#');

  ASSERT_EQ(ConvertValue(Of(DbValueType_Int64, Int64Min).data(), DbValueType_Int64, destination.data(),
                         DbValueType_String, 10),
            DbErr_NoError);
  EXPECT_EQ(std::u16string(destination.data()), u"-922");
}

TEST(ValueConversion, ValuesAsText) {
  const ConversionCase cases[] = {
      Converts("int8", Of(DbValueType_Int8, int8_t{-5}), Text(u"-5")),
      Converts("uint64", Of(DbValueType_UInt64, UInt64Max), Text(u"18446744073709551615")),
      Converts("opaque as unsigned", Of(DbValueType_Opaque, int64_t{-1}), Text(u"18446744073709551615")),
      Converts("boolean", Of(DbValueType_Boolean, uint16_t{2}), Text(u"1")),
      Converts("double zero", Of(DbValueType_Double, 0.0), Text(u"0")),
      Converts("double", Of(DbValueType_Double, -0.1), Text(u"-0.1")),
      Converts("largest printable double", Of(DbValueType_Double, 1e75), Text(u"1e+75")),
      Fails("tiny double", Of(DbValueType_Double, 1e-80), DbValueType_String),
      Fails("huge double", Of(DbValueType_Double, -1e76), DbValueType_String),
      Fails("NaN", Of(DbValueType_Double, std::nan("")), DbValueType_String),
      Converts("currency", Of(DbValueType_Currency, int64_t{123456}), Text(u"12.3456")),
      Converts("decimal", Decimal(2, true, 0, 12345), Text(u"-123.45")),
      Converts("date", Calendar(DbValueType_Date, 2451544, -1), Text(u"1/1/2000")),
      Converts("time", Calendar(DbValueType_Time, -1, 3725, 999999999), Text(u"1:02:05 AM")),
      Converts("date-time", Calendar(DbValueType_DateTime, 2451544, 46800), Text(u"1/1/2000 1:00:00 PM")),
      Converts("date-time without its time", Calendar(DbValueType_DateTime, 2451544, -1), Text(u"1/1/2000")),
      Converts("date without a day", Calendar(DbValueType_Date, -1, -1), Text(u"")),
      Converts("first day", Calendar(DbValueType_Date, 0, -1), Text(u"1/1/-4713")),
      Converts("last day", Calendar(DbValueType_Date, 13689324, -1), Text(u"12/31/32767")),
      // Days before 4713 BC or after 32767 have no date, and once printed years of another day.
      Fails("day after the last", Calendar(DbValueType_Date, 13689325, -1), DbValueType_String),
      Fails("largest day", Calendar(DbValueType_Date, 2147483647, -1), DbValueType_String),
      Fails("largest day with a time", Calendar(DbValueType_DateTime, 2147483647, 3600), DbValueType_String),
      Fails("day before the first", Calendar(DbValueType_Date, -2, -1), DbValueType_String),
      Fails("malformed decimal", Decimal(40, false, 0, 12345), DbValueType_String),
      Fails("decimal with a wrong sign byte",
            Of(DbValueType_Decimal, DbDecimal{DbDecimal_Signature, 2, 1, 0, 5}), DbValueType_String),
      Fails("blob", Of(DbValueType_Blob, uint64_t{0}), DbValueType_String),
  };
  for (const ConversionCase& c : cases) Check(c);
}

TEST(ValueConversion, DoubleTextReadsBackEqual) {
  for (double value : {1.0 / 3, 2.0 / 3 * 1e-70, 123456789.0123, -4.35, 9.999999999999999e74}) {
    char16_t text[64];
    ASSERT_EQ(ValueToText(&value, DbValueType_Double, text, sizeof text), DbErr_NoError);
    double back = 0;
    ASSERT_EQ(ConvertValue(text, DbValueType_String, &back, DbValueType_Double, sizeof back), DbErr_NoError);
    EXPECT_EQ(back, value);
  }
}

TEST(ValueConversion, ConvertedSizeAndAllocation) {
  int32_t number = 42;
  EXPECT_EQ(GetConvertedSize(&number, DbValueType_Int32, DbValueType_Double), 8u);
  EXPECT_EQ(GetConvertedSize(u"abc", DbValueType_Memo, DbValueType_String), 8u);
  EXPECT_EQ(GetConvertedSize(&number, DbValueType_Int32, DbValueType_String), 128u);
  EXPECT_EQ(GetConvertedSize(nullptr, DbValueType_Int32, DbValueType_Double), std::nullopt);
  EXPECT_EQ(GetConvertedSize(&number, DbValueType_Int32, DbValueType_Blob), std::nullopt);

  ConvertedValue text = ConvertValueAlloc(&number, DbValueType_Int32, DbValueType_String);
  ASSERT_EQ(text.result, DbErr_NoError);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text.value)), u"42");
  FreeValue(text.value, DbValueType_String);

  ConvertedValue copy = ConvertValueAlloc(u"memo", DbValueType_Memo, DbValueType_String);
  ASSERT_EQ(copy.result, DbErr_NoError);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(copy.value)), u"memo");
  FreeValue(copy.value, DbValueType_Memo);

  ConvertedValue failed = ConvertValueAlloc(u"x", DbValueType_String, DbValueType_Int32);
  EXPECT_EQ(failed.result, DbErr_ConversionFailed);
  EXPECT_EQ(failed.value, nullptr);
  EXPECT_EQ(ConvertValueAlloc(nullptr, DbValueType_Int32, DbValueType_String).result, DbErr_InvalidArgument);
}

}  // namespace
}  // namespace ovdb
