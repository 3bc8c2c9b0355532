// Values delivered from a column's buffer for each pairing of SQL and C type, the memory a value read
// beside the host's buffer needs, and the trace line of a value read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "dbdll/odbc/rowset/field_value.h"
#include "dbdll/src/dates.h"
#include "platform/decimal.h"

namespace ovdb {
namespace {

// The value delivered by the routine that the column's SQL and C types choose, as a reader calls it.
FieldConversion Convert(const CColumn& column, const CData& data, const FieldTarget& target, uint32_t& type) {
  // The choice rests on the two types alone; the buffer's size and the target's binding are judged
  // by the chosen routine. The type goes both ways: it enters as the type the reader expects and
  // leaves as the type delivered.
  return ChooseFieldConverter(column.sqlType, column.cType)(column, data, target, type);
}

// A column with only the fields the conversions need. The fixed name and size matter to the trace
// test, which expects them as column=amount and size=10; scale, sign and binding keep their
// defaults unless a test sets them.
CColumn Column(SQLSMALLINT sqlType, SQLSMALLINT cType, uint32_t bindSize) {
  CColumn column;
  column.name = u"amount";
  column.sqlType = sqlType;
  column.cType = cType;
  column.bindSize = bindSize;
  column.columnSize = 10;
  return column;
}

// The object representation of a value, for filling a column's buffer and for stating what a
// target must hold. T must be trivially copyable, and padding would be copied along with the
// members.
template <typename T>
std::vector<std::byte> Bytes(const T& value) {
  std::vector<std::byte> bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

std::vector<std::byte> TextBytes(std::u16string_view text) {
  // The vector starts zeroed and has one unit more than the text, so the last unit is the
  // terminator. It is not copied from the view, which need not be followed by one.
  std::vector<std::byte> bytes((text.size() + 1) * sizeof(char16_t));
  std::memcpy(bytes.data(), text.data(), text.size() * sizeof(char16_t));
  return bytes;
}

// The value is digits / 10^scale, so scale 2 with the digits 1234 and the negative flag is -12.34.
SQL_NUMERIC_STRUCT Numeric(uint8_t scale, bool negative, uint64_t digits) {
  SQL_NUMERIC_STRUCT numeric{};
  numeric.precision = 18;
  numeric.scale = static_cast<SQLSCHAR>(scale);
  // ODBC marks a positive number with 1 and a negative one with 0.
  numeric.sign = negative ? 0 : 1;
  // ODBC stores the magnitude with its lowest byte first, which is what this copy gives on a
  // little-endian machine. The upper 8 of the 16 bytes stay zero.
  std::memcpy(numeric.val, &digits, sizeof digits);
  return numeric;
}

// 1e30, beyond what a currency holds.
SQL_NUMERIC_STRUCT HugeNumeric() {
  SQL_NUMERIC_STRUCT numeric = Numeric(0, false, 0);
  numeric.precision = 38;
  // Byte 12 has the weight 2^96, so the value is 12 * 2^96, near 9.5e29. A currency is a 64-bit
  // count of ten-thousandths and ends near 9.2e14.
  numeric.val[12] = 0x0C;  // about 2^99
  return numeric;
}

// The parts are non-zero and the day exists only in a leap year, so a part that is dropped or
// swapped shows in the result. The fraction is in nanoseconds, as ODBC defines it, and the
// expected values carry the same 5000.
SQL_TIMESTAMP_STRUCT Stamp() {
  return SQL_TIMESTAMP_STRUCT{2024, 2, 29, 13, 45, 30, 5000};
}

// The day number is the Julian Date at the midnight that begins the day, without its half:
// 2460369.5 gives 2460369. Tables that number days by their noon show one more. The 1582 case
// below follows the same rule.
constexpr int32_t kLeapDay = 2460369;  // 29 February 2024
// Seconds since midnight: 46800 + 2700 + 30 = 49530.
constexpr int32_t kAfternoon = 13 * 3600 + 45 * 60 + 30;
// Not zero, so that a terminator or a zero byte written by a routine can be told from a byte left
// alone.
constexpr uint32_t kFiller = 0xEE;

// One read: the stored bytes, the types they are read with, and what must come out. The size of
// stored also becomes the buffer's size, so a case tests a short buffer by storing a smaller type.
// In the refused cases typeOut equals typeIn and delivered is empty.
struct ConversionCase {
  const char* name;
  SQLSMALLINT sqlType;
  SQLSMALLINT cType;
  std::vector<std::byte> stored;
  // With a bound buffer the numeric cases deliver a double of 100 times the value, whatever type
  // was asked for: -2.5 gives -250.0 and the 64-bit 12 gives 1200.0. A 64-bit column read as a
  // double is also rounded to a whole number after scaling, so 0.125 becomes 12.5 and then 13.0.
  bool boundToHost;
  uint32_t typeIn;
  FieldConversion result;
  uint32_t typeOut;
  // The target's first bytes afterwards; the rest of its 24 bytes keeps the filler.
  std::vector<std::byte> delivered;
};

// Each routine that the column's SQL type and C type choose, with the forms it refuses; the target
// is larger than any value, so a routine that writes more than its value shows in the filler.
TEST(ChooseFieldConverter, DeliversEachTypeFromTheBufferItWasReadWith) {
  // Room for twelve UTF-16 units, which sets where the long texts are cut. Eleven letters and a
  // terminator fill it. Five binary bytes take ten digits and a terminator, 22 bytes, while a
  // sixth byte would need 26. Ten letters and a surrogate pair would need thirteen units with the
  // terminator; keeping half the pair would fit but leave a broken character, so the text ends
  // after the ten letters.
  constexpr uint32_t kTargetBytes = 24;
  // Halves round away from zero: -2.5 becomes -3 as a 64-bit integer. Currency values are scaled
  // by 10000, so 1.23456 becomes 12345.6 and is stored as 12346, while 1e15 would need 1e19 and
  // exceeds the signed 64-bit limit near 9.22e18. Unsupported marks a pairing or a buffer size
  // that cannot be read at all, NotRepresentable a value that was read but does not fit the type
  // asked for.
  const ConversionCase cases[] = {
      {"small integer widened", SQL_SMALLINT, SQL_C_SSHORT, Bytes(int16_t{-5}), false, DbValueType_Int16,
       FieldConversion::Delivered, DbValueType_Int32, Bytes(int32_t{-5})},
      {"unsigned small integer", SQL_SMALLINT, SQL_C_USHORT, Bytes(uint16_t{65535}), false,
       DbValueType_UInt16, FieldConversion::Delivered, DbValueType_UInt32, Bytes(uint32_t{65535})},
      {"tiny integer", SQL_TINYINT, SQL_C_STINYINT, Bytes(int8_t{-1}), false, DbValueType_Int8,
       FieldConversion::Delivered, DbValueType_Int32, Bytes(int32_t{-1})},
      {"integer", SQL_INTEGER, SQL_C_SLONG, Bytes(std::numeric_limits<int32_t>::min()), false,
       DbValueType_Int32, FieldConversion::Delivered, DbValueType_Int32,
       Bytes(std::numeric_limits<int32_t>::min())},
      {"integer from a double",
       SQL_INTEGER,
       SQL_C_DOUBLE,
       Bytes(1.0),
       false,
       DbValueType_Int32,
       FieldConversion::Unsupported,
       DbValueType_Int32,
       {}},
      {"bit", SQL_BIT, SQL_C_BIT, Bytes(uint8_t{1}), false, DbValueType_Boolean, FieldConversion::Delivered,
       DbValueType_Boolean, Bytes(DbBool{1})},
      {"double", SQL_DOUBLE, SQL_C_DOUBLE, Bytes(-2.5), false, DbValueType_Double, FieldConversion::Delivered,
       DbValueType_Double, Bytes(-2.5)},
      {"double into a bound buffer", SQL_DOUBLE, SQL_C_DOUBLE, Bytes(-2.5), true, DbValueType_Double,
       FieldConversion::Delivered, DbValueType_Double, Bytes(-250.0)},
      {"real from a float", SQL_REAL, SQL_C_FLOAT, Bytes(1.5f), false, DbValueType_Double,
       FieldConversion::Delivered, DbValueType_Double, Bytes(1.5)},
      {"double from an integer", SQL_FLOAT, SQL_C_SLONG, Bytes(int32_t{7}), false, DbValueType_Double,
       FieldConversion::Delivered, DbValueType_Double, Bytes(7.0)},
      {"64-bit integer", SQL_BIGINT, SQL_C_SBIGINT, Bytes(std::numeric_limits<int64_t>::min()), false,
       DbValueType_Int64, FieldConversion::Delivered, DbValueType_Int64,
       Bytes(std::numeric_limits<int64_t>::min())},
      {"unsigned 64-bit integer", SQL_BIGINT, SQL_C_UBIGINT, Bytes(std::numeric_limits<uint64_t>::max()),
       false, DbValueType_UInt64, FieldConversion::Delivered, DbValueType_UInt64,
       Bytes(std::numeric_limits<uint64_t>::max())},
      {"64-bit integer kept as a double", SQL_BIGINT, SQL_C_SBIGINT, Bytes(int64_t{-3}), false,
       DbValueType_Double, FieldConversion::Delivered, DbValueType_Double, Bytes(-3.0)},
      // A buffer bound for conversion holds a double, and the type says so.
      {"64-bit integer into a bound buffer", SQL_BIGINT, SQL_C_SBIGINT, Bytes(int64_t{12}), true,
       DbValueType_Int64, FieldConversion::Delivered, DbValueType_Double, Bytes(1200.0)},
      {"64-bit integer read as a double, rounded", SQL_BIGINT, SQL_C_DOUBLE, Bytes(-2.5), false,
       DbValueType_Int64, FieldConversion::Delivered, DbValueType_Int64, Bytes(int64_t{-3})},
      {"64-bit integer read as a double, too large",
       SQL_BIGINT,
       SQL_C_DOUBLE,
       Bytes(1e19),
       false,
       DbValueType_Int64,
       FieldConversion::NotRepresentable,
       DbValueType_Int64,
       {}},
      {"64-bit integer read as a double into a bound buffer", SQL_BIGINT, SQL_C_DOUBLE, Bytes(0.125), true,
       DbValueType_Int64, FieldConversion::Delivered, DbValueType_Double, Bytes(13.0)},
      {"decimal from a numeric", SQL_DECIMAL, SQL_C_NUMERIC, Bytes(Numeric(2, true, 1234)), false,
       DbValueType_Decimal, FieldConversion::Delivered, DbValueType_Decimal,
       Bytes(DbDecimal{DbDecimal_Signature, 2, DbDecimal_Negative, 0, 1234})},
      {"decimal from a numeric into a bound buffer", SQL_NUMERIC, SQL_C_NUMERIC,
       Bytes(Numeric(3, false, 12345)), true, DbValueType_Decimal, FieldConversion::Delivered,
       DbValueType_Double, Bytes(1234.5)},
      {"decimal from a double", SQL_NUMERIC, SQL_C_DOUBLE, Bytes(0.25), false, DbValueType_Decimal,
       FieldConversion::Delivered, DbValueType_Decimal, Bytes(DbDecimal{DbDecimal_Signature, 2, 0, 0, 25})},
      {"decimal from a double into a bound buffer", SQL_NUMERIC, SQL_C_DOUBLE, Bytes(0.25), true,
       DbValueType_Decimal, FieldConversion::Delivered, DbValueType_Double, Bytes(25.0)},
      {"decimal from an infinite double",
       SQL_NUMERIC,
       SQL_C_DOUBLE,
       Bytes(std::numeric_limits<double>::infinity()),
       false,
       DbValueType_Decimal,
       FieldConversion::NotRepresentable,
       DbValueType_Decimal,
       {}},
      {"currency from a double", SqlType_Currency, SQL_C_DOUBLE, Bytes(1.23456), false, DbValueType_Currency,
       FieldConversion::Delivered, DbValueType_Currency, Bytes(int64_t{12346})},
      // The double's exact value rounded once, as a conversion of a host value rounds it.
      {"currency from a large double", SqlType_Currency, SQL_C_DOUBLE, Bytes(562950033540230.5), false,
       DbValueType_Currency, FieldConversion::Delivered, DbValueType_Currency,
       Bytes(int64_t{5629500335402305000})},
      {"currency from a double beyond 64 bits",
       SqlType_Currency,
       SQL_C_DOUBLE,
       Bytes(1e15),
       false,
       DbValueType_Currency,
       FieldConversion::NotRepresentable,
       DbValueType_Currency,
       {}},
      {"currency from a numeric into a bound buffer", SqlType_Currency, SQL_C_NUMERIC,
       Bytes(Numeric(2, false, 1234)), true, DbValueType_Currency, FieldConversion::Delivered,
       DbValueType_Double, Bytes(1234.0)},
      {"currency overflow",
       SqlType_Currency,
       SQL_C_NUMERIC,
       Bytes(HugeNumeric()),
       false,
       DbValueType_Currency,
       FieldConversion::NotRepresentable,
       DbValueType_Currency,
       {}},
      {"date", SQL_TYPE_DATE, SQL_C_TYPE_DATE, Bytes(SQL_DATE_STRUCT{2024, 2, 29}), false, DbValueType_Date,
       FieldConversion::Delivered, DbValueType_Date, Bytes(DbDateTime{kLeapDay, 0, 0})},
      {"date read through a timestamp", SQL_TYPE_DATE, SQL_C_TYPE_TIMESTAMP, Bytes(Stamp()), false,
       DbValueType_Date, FieldConversion::Delivered, DbValueType_Date, Bytes(DbDateTime{kLeapDay, 0, 0})},
      {"time read through a timestamp", SQL_TYPE_TIME, SQL_C_TYPE_TIMESTAMP, Bytes(Stamp()), false,
       DbValueType_Time, FieldConversion::Delivered, DbValueType_Time,
       Bytes(DbDateTime{0, kAfternoon, 5000})},
      {"timestamp", SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP, Bytes(Stamp()), false, DbValueType_DateTime,
       FieldConversion::Delivered, DbValueType_DateTime, Bytes(DbDateTime{kLeapDay, kAfternoon, 5000})},
      {"timestamp from a time", SQL_TIMESTAMP, SQL_C_TIME, Bytes(SQL_TIME_STRUCT{13, 45, 30}), false,
       DbValueType_DateTime, FieldConversion::Delivered, DbValueType_DateTime,
       Bytes(DbDateTime{0, kAfternoon, 0})},
      {"date from a time",
       SQL_DATE,
       SQL_C_TIME,
       Bytes(SQL_TIME_STRUCT{13, 45, 30}),
       false,
       DbValueType_Date,
       FieldConversion::Unsupported,
       DbValueType_Date,
       {}},
      {"timestamp from text",
       SQL_TYPE_TIMESTAMP,
       SQL_C_WCHAR,
       TextBytes(u"2024-02-29"),
       false,
       DbValueType_DateTime,
       FieldConversion::Unsupported,
       DbValueType_DateTime,
       {}},
      {"text", SQL_WVARCHAR, SQL_C_WCHAR, TextBytes(u"Zo\u00eb \U0001F600"), false, DbValueType_String,
       FieldConversion::Delivered, DbValueType_String, TextBytes(u"Zo\u00eb \U0001F600")},
      {"text cut to the target", SQL_VARCHAR, SQL_C_WCHAR, TextBytes(u"abcdefghijklmnopqrstuvwxyz"), false,
       DbValueType_String, FieldConversion::Delivered, DbValueType_String, TextBytes(u"abcdefghijk")},
      {"text from an integer",
       SQL_VARCHAR,
       SQL_C_SLONG,
       Bytes(int32_t{1}),
       false,
       DbValueType_String,
       FieldConversion::Unsupported,
       DbValueType_String,
       {}},
      // Binary values arrive as hexadecimal text, whole bytes only where the target cuts them.
      {"binary as hexadecimal text",
       SQL_VARBINARY,
       SQL_C_BINARY,
       {std::byte{0x00}, std::byte{0xAB}, std::byte{0x10}},
       false,
       DbValueType_String,
       FieldConversion::Delivered,
       DbValueType_String,
       TextBytes(u"00AB10")},
      {"binary cut at a whole byte",
       SQL_BINARY,
       SQL_C_BINARY,
       {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}, std::byte{5}, std::byte{6}},
       false,
       DbValueType_String,
       FieldConversion::Delivered,
       DbValueType_String,
       TextBytes(u"0102030405")},
      {"text cut before a whole character", SQL_WVARCHAR, SQL_C_WCHAR, TextBytes(u"abcdefghij\U0001F600"),
       false, DbValueType_String, FieldConversion::Delivered, DbValueType_String, TextBytes(u"abcdefghij")},
      // Exact numbers of more digits than a double holds come as text, and arrive exact.
      {"decimal from text", SQL_NUMERIC, SQL_C_WCHAR, TextBytes(u"-12345678901234567.890"), false,
       DbValueType_Decimal, FieldConversion::Delivered, DbValueType_Decimal,
       Bytes(DbDecimal{DbDecimal_Signature, 3, DbDecimal_Negative, 0, 12345678901234567890u})},
      {"decimal from text into a bound buffer", SQL_DECIMAL, SQL_C_WCHAR, TextBytes(u"12.5"), true,
       DbValueType_Decimal, FieldConversion::Delivered, DbValueType_Double, Bytes(1250.0)},
      {"decimal from text that is no number",
       SQL_NUMERIC,
       SQL_C_WCHAR,
       TextBytes(u"NaN"),
       false,
       DbValueType_Decimal,
       FieldConversion::NotRepresentable,
       DbValueType_Decimal,
       {}},
      // MariaDB's TIME reaches 838 hours, which is no time of day.
      {"time beyond a day",
       SQL_TYPE_TIME,
       SQL_C_TYPE_TIMESTAMP,
       Bytes(SQL_TIMESTAMP_STRUCT{2024, 2, 29, 838, 59, 59, 0}),
       false,
       DbValueType_Time,
       FieldConversion::NotRepresentable,
       DbValueType_Time,
       {}},
      {"timestamp beyond a day",
       SQL_TYPE_TIMESTAMP,
       SQL_C_TYPE_TIMESTAMP,
       Bytes(SQL_TIMESTAMP_STRUCT{2024, 2, 29, 24, 0, 0, 0}),
       false,
       DbValueType_DateTime,
       FieldConversion::NotRepresentable,
       DbValueType_DateTime,
       {}},
      // A date keeps only its day, whatever time the structure holds.
      {"date whose structure holds no time of day", SQL_DATE, SQL_C_TIMESTAMP,
       Bytes(SQL_TIMESTAMP_STRUCT{2024, 2, 29, 838, 59, 59, 0}), false, DbValueType_Date,
       FieldConversion::Delivered, DbValueType_Date, Bytes(DbDateTime{kLeapDay, 0, 0})},
      {"a date that is none", SQL_TYPE_DATE, SQL_C_TYPE_TIMESTAMP,
       Bytes(SQL_TIMESTAMP_STRUCT{2023, 2, 29, 0, 0, 0, 0}), false, DbValueType_Date,
       FieldConversion::Delivered, DbValueType_Date, Bytes(DbDateTime{NoJulianDay, 0, 0})},
      {"small date-time", SqlType_SmallDateTime, SQL_C_TYPE_TIMESTAMP, Bytes(Stamp()), false,
       DbValueType_DateTime, FieldConversion::Delivered, DbValueType_DateTime,
       Bytes(DbDateTime{kLeapDay, kAfternoon, 5000})},
      {"timestamp in the Julian calendar", SQL_TIMESTAMP, SQL_C_TIMESTAMP,
       Bytes(SQL_TIMESTAMP_STRUCT{1582, 10, 4, 13, 45, 30, 0}), false, DbValueType_DateTime,
       FieldConversion::Delivered, DbValueType_DateTime, Bytes(DbDateTime{2299159, kAfternoon, 0})},
      {"a timestamp buffer shorter than the structure",
       SQL_TYPE_TIMESTAMP,
       SQL_C_TYPE_TIMESTAMP,
       Bytes(SQL_DATE_STRUCT{2024, 2, 29}),
       false,
       DbValueType_DateTime,
       FieldConversion::Unsupported,
       DbValueType_DateTime,
       {}},
      {"a buffer shorter than its C type",
       SQL_DOUBLE,
       SQL_C_DOUBLE,
       Bytes(1.5f),
       false,
       DbValueType_Double,
       FieldConversion::Unsupported,
       DbValueType_Double,
       {}},
      {"an unknown C type",
       SQL_INTEGER,
       SQL_C_BINARY,
       Bytes(int32_t{1}),
       false,
       DbValueType_Int32,
       FieldConversion::Unsupported,
       DbValueType_Int32,
       {}},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    CColumn column = Column(c.sqlType, c.cType, static_cast<uint32_t>(c.stored.size()));
    // Set for the 16-bit case alone; the unsigned 64-bit case gets its result without this flag.
    column.isUnsigned = c.cType == SQL_C_USHORT;
    CData data;
    // An assertion rather than an expectation, because the copy below needs the memory.
    ASSERT_TRUE(data.Allocate(c.stored.size()));
    std::memcpy(data.Buffer(), c.stored.data(), c.stored.size());
    // For binary values this length is the only end mark, since a zero byte is data: 00 AB 10 must
    // arrive as three bytes. For the texts here it includes the terminator.
    data.lengthIndicator = static_cast<SQLLEN>(c.stored.size());
    // Made anew for each case, so bytes from an earlier one cannot pass for a result.
    std::vector<std::byte> target(kTargetBytes, std::byte{kFiller});
    uint32_t type = c.typeIn;

    EXPECT_EQ(Convert(column, data, FieldTarget{target.data(), kTargetBytes, c.boundToHost}, type), c.result);
    EXPECT_EQ(type, c.typeOut);
    std::vector<std::byte> expected = c.delivered;
    // Padding the expected bytes with filler checks the value and the bytes after it in one
    // comparison. A 32-bit result leaves 20 filler bytes. A refused conversion expects 24 of them,
    // so it must not have touched the target.
    expected.resize(kTargetBytes, std::byte{kFiller});
    EXPECT_TRUE(target == expected);
  }
}

// A text ends at its first NUL unit wherever that stands among the buffer's units, and at the
// buffer's end where the driver left none; what follows the terminator never arrives.
TEST(ChooseFieldConverter, TextEndsAtItsTerminatorWhereverItStands) {
  // An odd number of units, tried with the terminator at each position from 0 to 10 and finally
  // with none.
  constexpr std::size_t kUnits = 11;
  // Even the longest text needs only 24 bytes with its terminator, so the target's size never cuts
  // it.
  constexpr uint32_t kTargetBytes = 64;
  const CColumn column = Column(SQL_WVARCHAR, SQL_C_WCHAR, kUnits * sizeof(char16_t));
  for (std::size_t length = 0; length <= kUnits; ++length) {
    SCOPED_TRACE(length);
    // The y units stand for leftovers behind the terminator; reading past it would bring them into
    // the target. For length 3 the buffer holds three x, a NUL and seven y.
    std::u16string stored(kUnits, u'y');
    stored.replace(0, length, length, u'x');
    // At length 11 the x units fill the buffer and there is no room for a NUL, so the routine has
    // to stop at the buffer's end.
    if (length < kUnits) stored[length] = u'\0';
    CData data;
    ASSERT_TRUE(data.Allocate(kUnits * sizeof(char16_t)));
    std::memcpy(data.Buffer(), stored.data(), kUnits * sizeof(char16_t));
    // Counts the characters without the terminator, as ODBC reports text lengths, unlike the table
    // test above.
    data.lengthIndicator = static_cast<SQLLEN>(length * sizeof(char16_t));
    std::vector<std::byte> target(kTargetBytes, std::byte{kFiller});
    uint32_t type = DbValueType_String;

    ASSERT_EQ(Convert(column, data, FieldTarget{target.data(), kTargetBytes, false}, type),
              FieldConversion::Delivered);
    // The terminator is expected at every length. At 11 the target receives 24 bytes from a buffer
    // of 22, so the last unit has to come from the routine and not from the column.
    std::vector<std::byte> expected = TextBytes(std::u16string(length, u'x'));
    expected.resize(kTargetBytes, std::byte{kFiller});
    EXPECT_TRUE(target == expected);
  }
}

// An exact column read as doubles: each value is the DECIMAL that the general conversion of a double
// finds, whether or not it is a whole number of the column's smallest units.
TEST(ChooseFieldConverter, ExactNumbersReadAsDoublesMatchTheGeneralConversion) {
  // A double and the scale of the column it is read from; the scale must not influence the DECIMAL
  // delivered.
  struct Case {
    double value;
    SQLSMALLINT scale;
  };
  // The pairs fall on both sides of being a whole number of units. 12.34 at scale 2 is 1234 units,
  // while 0.1 + 0.2 is slightly more than 30 units there. 2.5e-7 is less than one unit at scale 4,
  // and a third has no finite decimal form at any scale. 0.5 at scale 30 would be 5 * 10^29 units,
  // far more than 64 bits hold. Negative zero is there for its sign.
  const Case cases[] = {
      {12.34, 2},
      {-12.34, 2},
      {0.1 + 0.2, 2},
      {0.1 + 0.2, 17},
      {1234567890123.45, 2},
      {9999999999999.99, 2},
      {1e15, 0},
      {123456789012345678.0, 0},
      {2.5e-7, 4},
      {-0.0, 2},
      {1.0 / 3.0, 6},
      {1.0 / 3.0, 15},
      {100.0, 2},
      {-7.0, 0},
      {0.5, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " at scale " << c.scale);
    CColumn column = Column(SQL_NUMERIC, SQL_C_DOUBLE, sizeof(double));
    // The helper leaves the scale at its default, so it is set here for each case.
    column.decimalDigits = c.scale;
    CData data;
    ASSERT_TRUE(data.Allocate(sizeof(double)));
    std::memcpy(data.Buffer(), &c.value, sizeof(double));
    data.lengthIndicator = sizeof(double);
    // Zeroed first, because the comparison below covers the whole structure and would also see
    // bytes the routine did not write.
    DbDecimal delivered{};
    uint32_t type = DbValueType_Decimal;
    ASSERT_EQ(Convert(column, data,
                      FieldTarget{reinterpret_cast<std::byte*>(&delivered), sizeof delivered, false}, type),
              FieldConversion::Delivered);
    const std::optional<DbDecimal> expected = platform::DecimalFromDouble(c.value);
    // Stops here if there is no expected value, since the comparison dereferences it.
    ASSERT_TRUE(expected);
    // Compares the representation and not just the number: 25 at scale 2 and 250 at scale 3 are
    // both 0.25, yet only the one that the general conversion picks passes.
    EXPECT_EQ(std::memcmp(&delivered, &*expected, sizeof delivered), 0)
        << int{delivered.scale} << " " << delivered.low << " against " << int{expected->scale} << " "
        << expected->low;
  }
}

// What the conversion writes may exceed what the column was read with: never less than that.
TEST(RequiredValueSize, CoversWhatTheConversionWrites) {
  // Sizes are in bytes. The requirement is the larger of the bind size and the size of the value
  // written: a 6-byte date structure turns into a 12-byte DbDateTime and needs 12, but read
  // through a 16-byte timestamp it needs 16.
  struct Case {
    SQLSMALLINT sqlType;
    SQLSMALLINT cType;
    uint32_t bindSize;
    uint32_t required;
  };
  const Case cases[] = {
      {SQL_DECIMAL, SQL_C_DOUBLE, 8, 16},             // a DECIMAL from a double
      {SQL_SMALLINT, SQL_C_SSHORT, 2, 4},             // widened to 32 bits
      {SQL_TINYINT, SQL_C_STINYINT, 1, 4},            //
      {SQL_BIT, SQL_C_BIT, 1, 2},                     // a 16-bit boolean
      {SQL_TYPE_DATE, SQL_C_TYPE_DATE, 6, 12},        // a DbDateTime from the date structure
      {SQL_TYPE_DATE, SQL_C_TYPE_TIMESTAMP, 16, 16},  // the bind size when it is the larger
      {SQL_VARCHAR, SQL_C_WCHAR, 82, 82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sqlType);
    // No buffer is involved: the size follows from the column's description alone, so memory can
    // be set aside before a value is read.
    EXPECT_EQ(RequiredValueSize(Column(c.sqlType, c.cType, c.bindSize)), c.required);
  }
}

TEST(FieldValueTraceLine, ShowsTheValueAndHowItWasRead) {
  CColumn column = Column(SQL_INTEGER, SQL_C_LONG, 4);
  // Printed as usingClientBuffer=1. The flag does not alter the number shown, which stays -42.
  column.boundToHost = true;
  const int32_t number = -42;
  // The value is passed by address without its type, so the last argument decides how the memory
  // is read; it has to match what the pointer refers to. The numbers for type and bindType are the
  // ODBC codes of the two constants given to the column, both 4 here.
  EXPECT_EQ(FieldValueTraceLine(column, &number, DbValueType_Int32),
            u"At DbReadFieldValue. "
            u"Data=-42,column=amount,type=4,size=10,bindType=4,bindSize=4,usingClientBuffer=1");

  // Left unbound, so the line ends in 0. A non-ASCII letter checks that the text reaches the line
  // unchanged, and the negative codes -9 and -8 check that types are printed as signed numbers.
  const CColumn text = Column(SQL_WVARCHAR, SQL_C_WCHAR, 22);
  EXPECT_EQ(FieldValueTraceLine(text, u"Zoë", DbValueType_String),
            u"At DbReadFieldValue. "
            u"Data=Zoë,column=amount,type=-9,size=10,bindType=-8,bindSize=22,usingClientBuffer=0");
}

}  // namespace
}  // namespace ovdb
