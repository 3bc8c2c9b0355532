/*
 * Pins the tables and conversions that stand between ODBC and the host's own value types. A
 * ColumnFacts record describes a column, and two functions choose its host type, one from the SQL
 * type and one from the C type it is read as. OVConvertor adds buffer sizes, digit counts and code
 * translations, and converts parameter values into the bytes to bind. An empty result from
 * ConvertParameterValue means that the value needs no conversion, while a value that cannot be
 * converted throws CErrorList.
 */
#include "dbdll/odbc/api/type_mapping.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/src/dates.h"

namespace ovdb {
namespace {

// Sets only the facts that the mappings under test depend on; other members keep their defaults.
// The tables pass 0 for the type that a row does not depend on.
ColumnFacts Column(SQLSMALLINT sqlType, SQLSMALLINT cType, bool isUnsigned = false,
                   bool keepBigIntAsDouble = false) {
  ColumnFacts column;
  column.sqlType = sqlType;
  column.cType = cType;
  column.isUnsigned = isUnsigned;
  column.keepBigIntAsDouble = keepBigIntAsDouble;
  return column;
}

struct HostTypeCase {
  ColumnFacts column;
  uint32_t hostType;
};

TEST(TypeMapping, HostTypeFromSqlType) {
  // The unsigned flag selects the unsigned integer types but does not affect DECIMAL.
  // keepBigIntAsDouble outranks it: an unsigned SQL_BIGINT becomes a double once that flag is set.
  const HostTypeCase cases[] = {
      {Column(SQL_WLONGVARCHAR, 0), DbValueType_Memo},
      {Column(SQL_LONGVARCHAR, 0), DbValueType_Memo},
      {Column(SQL_BIT, 0), DbValueType_Boolean},
      {Column(SQL_TINYINT, 0), DbValueType_Int8},
      {Column(SQL_TINYINT, 0, true), DbValueType_UInt8},
      {Column(SQL_BIGINT, 0), DbValueType_Int64},
      {Column(SQL_BIGINT, 0, true), DbValueType_UInt64},
      {Column(SQL_BIGINT, 0, true, true), DbValueType_Double},
      {Column(SQL_LONGVARBINARY, 0), DbValueType_Blob},
      {Column(SQL_NUMERIC, 0), DbValueType_Decimal},
      {Column(SQL_DECIMAL, 0, true), DbValueType_Decimal},
      {Column(SQL_INTEGER, 0, true), DbValueType_UInt32},
      {Column(SQL_SMALLINT, 0), DbValueType_Int16},
      {Column(SQL_REAL, 0), DbValueType_Double},
      {Column(SQL_TYPE_DATE, 0), DbValueType_Date},
      {Column(SQL_TIME, 0), DbValueType_Time},
      {Column(SQL_TYPE_TIMESTAMP, 0), DbValueType_DateTime},
      {Column(SqlType_SmallDateTime, 0), DbValueType_DateTime},
      {Column(SqlType_Currency, 0), DbValueType_Currency},
      {Column(SQL_WVARCHAR, 0), DbValueType_String},
      {Column(SQL_GUID, 0), DbValueType_String},
      {Column(SQL_VARBINARY, 0), DbValueType_String},
  };
  for (const HostTypeCase& c : cases)
    EXPECT_EQ(HostTypeFromSqlType(c.column), c.hostType) << c.column.sqlType;
}

TEST(TypeMapping, HostTypeFromCType) {
  // Some C types do not settle the answer alone. SQL_C_WCHAR gives a memo, a string or a decimal,
  // and SQL_C_BINARY a blob or a string, depending on the SQL type. For 64-bit integers the C type
  // decides the sign, since SQL_C_UBIGINT gives UInt64 even with isUnsigned false.
  const HostTypeCase cases[] = {
      {Column(0, SQL_C_UTINYINT), DbValueType_UInt8},
      {Column(0, SQL_C_STINYINT), DbValueType_Int8},
      {Column(SQL_BIGINT, SQL_C_SBIGINT), DbValueType_Int64},
      {Column(SQL_BIGINT, SQL_C_UBIGINT), DbValueType_UInt64},
      {Column(SQL_BIGINT, SQL_C_SBIGINT, false, true), DbValueType_Double},
      {Column(SQL_BIGINT, SQL_C_UBIGINT, true, true), DbValueType_Double},
      {Column(0, SQL_C_ULONG), DbValueType_UInt32},
      {Column(0, SQL_C_USHORT), DbValueType_UInt16},
      {Column(0, SQL_C_SSHORT), DbValueType_Int16},
      {Column(0, SQL_C_SHORT), DbValueType_Int16},
      {Column(SQL_WLONGVARCHAR, SQL_C_WCHAR), DbValueType_Memo},
      {Column(SQL_LONGVARCHAR, SQL_C_WCHAR), DbValueType_Memo},
      {Column(SQL_WVARCHAR, SQL_C_WCHAR), DbValueType_String},
      {Column(0, SQL_C_BIT), DbValueType_Boolean},
      {Column(SQL_LONGVARBINARY, SQL_C_BINARY), DbValueType_Blob},
      // Short binary values reach the host as hexadecimal text, exact numbers read as text as DECIMAL.
      {Column(SQL_VARBINARY, SQL_C_BINARY), DbValueType_String},
      {Column(SQL_NUMERIC, SQL_C_WCHAR), DbValueType_Decimal},
      {Column(0, SQL_C_SLONG), DbValueType_Int32},
      {Column(0, SQL_C_TINYINT), DbValueType_Int8},
      {Column(0, SQL_C_STINYINT), DbValueType_Int8},
      {Column(0, SQL_C_UTINYINT), DbValueType_UInt8},
      {Column(0, SQL_C_NUMERIC), DbValueType_Decimal},
      {Column(0, SQL_C_LONG), DbValueType_Int32},
      {Column(0, SQL_C_DOUBLE), DbValueType_Double},
      {Column(0, SQL_C_DATE), DbValueType_Date},
      {Column(0, SQL_C_TYPE_DATE), DbValueType_Date},
      {Column(0, SQL_C_TIME), DbValueType_Time},
      {Column(0, SQL_C_TYPE_TIME), DbValueType_Time},
      {Column(0, SQL_C_TIMESTAMP), DbValueType_DateTime},
      {Column(0, SQL_C_TYPE_TIMESTAMP), DbValueType_DateTime},
      {Column(0, SqlType_SmallDateTime), DbValueType_DateTime},
      {Column(0, SqlType_Currency), DbValueType_Currency},
      {Column(0, SQL_C_CHAR), DbValueType_String},
      {Column(0, SQL_C_FLOAT), DbValueType_String},
  };
  for (const HostTypeCase& c : cases) EXPECT_EQ(HostTypeFromCType(c.column), c.hostType) << c.column.cType;
}

TEST(TypeMapping, BindBufferSizes) {
  struct Case {
    uint64_t columnSize;
    SQLSMALLINT sqlType;
    uint32_t bytes;
  };
  // Text takes four bytes a character plus two for the terminator, so 10 characters need 42. The
  // result must fit in 32 bits: 1073741822 characters give 4294967290, which still fits, while
  // 1073741824 would give 4294967298 and falls back to 65536. A GUID takes (36 + 1) * 2 = 74
  // bytes. Fixed-size types ignore the column size, and long types use it as a byte count unless
  // it is too large.
  const Case cases[] = {
      {36, SQL_GUID, 74},
      {70000, SQL_LONGVARCHAR, 70000},
      {uint64_t{1} << 32, SQL_WLONGVARCHAR, 65536},
      {~uint64_t{0}, SQL_LONGVARBINARY, 65536},  // SQL_NO_TOTAL read as unsigned
      {1, SQL_BIT, 1},
      {3, SQL_TINYINT, 4},
      {10, SQL_INTEGER, 4},
      {19, SQL_BIGINT, 8},
      {19, SqlType_Currency, 8},
      {10, SQL_VARBINARY, 42},
      {2147483647, SQL_BINARY, 65536},
      {38, SQL_NUMERIC, 16},
      {23, SQL_TYPE_TIMESTAMP, 12},
      {16, SqlType_SmallDateTime, 12},
      // Four bytes a character: a character beyond the BMP takes two units.
      {10, SQL_VARCHAR, 42},
      {1073741822, SQL_WVARCHAR, 4294967290u},
      {1073741824, SQL_WVARCHAR, 65536},
      {2147483647, SQL_WVARCHAR, 65536},
      {~uint64_t{0}, SQL_VARCHAR, 65536},
  };
  OVConvertor convertor;
  for (const Case& c : cases) {
    // The SQL type goes first in the call, although Case lists the column size first.
    EXPECT_EQ(convertor.GetBindBufferSize(c.sqlType, c.columnSize), c.bytes)
        << c.sqlType << " " << c.columnSize;
  }
}

TEST(TypeMapping, DigitsKindsTableTypesAndDirections) {
  OVConvertor convertor;
  // Exact numeric types pass their digits through. An input of 3 comes out as 6 for a timestamp
  // and 5 for a small date-time, and an integer has none.
  EXPECT_EQ(convertor.GetDecimalDigits(SQL_DECIMAL, 4), 4u);
  EXPECT_EQ(convertor.GetDecimalDigits(SqlType_Currency, 4), 4u);
  EXPECT_EQ(convertor.GetDecimalDigits(SQL_TYPE_TIMESTAMP, 3), 6u);
  EXPECT_EQ(convertor.GetDecimalDigits(SqlType_SmallDateTime, 3), 5u);
  EXPECT_EQ(convertor.GetDecimalDigits(SQL_INTEGER, 3), 0u);

  EXPECT_EQ(convertor.GetStringKind(SQL_WCHAR), uint32_t{DbStringKind_Wide});
  EXPECT_EQ(convertor.GetStringKind(SQL_WLONGVARCHAR), uint32_t{DbStringKind_Wide});
  EXPECT_EQ(convertor.GetStringKind(SQL_BINARY), uint32_t{DbStringKind_Binary});
  // The long binary type is not treated as a string at all, unlike SQL_BINARY above.
  EXPECT_EQ(convertor.GetStringKind(SQL_LONGVARBINARY), uint32_t{DbStringKind_None});

  // The match is exact and case-sensitive, so "view" gives 0, the code for an unrecognised type.
  const std::pair<std::u16string_view, uint32_t> tableTypes[] = {
      {u"TABLE", 1}, {u"VIEW", 2}, {u"SYSTEM TABLE", 3},     {u"SYNONYM", 4}, {u"STORED PROCEDURE", 5},
      {u"ALIAS", 6}, {u"view", 0}, {u"GLOBAL TEMPORARY", 0}, {u"", 0},
  };
  for (auto [text, code] : tableTypes) EXPECT_EQ(convertor.GetTableTypeCode(text), code);

  // Input bits 1, 2 and 4 move up one place to 2, 4 and 8, and bit 1 of the output is set whenever
  // the input is not zero. So 3 becomes 2 + 4 + 1 = 7, and 0xF8, with none of the three low bits,
  // becomes 1.
  const std::pair<uint32_t, uint32_t> flags[] = {{0, 0}, {3, 7}, {1, 3}, {4, 9}, {0xF8, 1}, {0xFF, 15}};
  for (auto [in, out] : flags) EXPECT_EQ(convertor.RemapCapabilityFlags(in), out) << in;

  // A kind that names no direction gives 0.
  const std::pair<SQLSMALLINT, uint32_t> directions[] = {
      {SQL_PARAM_INPUT, 1},  {SQL_PARAM_INPUT_OUTPUT, 3}, {SQL_RESULT_COL, 5},
      {SQL_PARAM_OUTPUT, 2}, {SQL_RETURN_VALUE, 4},       {SQL_PARAM_TYPE_UNKNOWN, 0},
  };
  for (auto [kind, direction] : directions) EXPECT_EQ(convertor.GetParameterDirection(kind), direction);

  // 74 (binding a column the result does not have), 75 (describing a statement without a result)
  // and 76 (a long value of unknown length) are the driver's own.
  const std::pair<uint32_t, DbResult> messages[] = {
      {21, 12},
      {22, 12},
      {26, 12},
      {24, 10},
      {25, 11},
      {64, 11},
      {74, DbErr_FieldNotFound},
      {75, DbErr_FieldNotFound},
      {76, 11},
      {28, DbErr_ComponentUnavailable},
  };
  for (auto [id, code] : messages) EXPECT_EQ(convertor.ErrorCodeForMessageId(id), code) << id;
}

// Copies the bytes into a real structure, because a byte vector cannot be read as one directly. A
// wrong size is recorded as a failure and leaves the structure zeroed, so nothing is read past the
// end. The check uses EXPECT because a fatal ASSERT is allowed only in functions returning void.
SQL_TIMESTAMP_STRUCT TimestampOf(const std::vector<std::byte>& bytes) {
  SQL_TIMESTAMP_STRUCT timestamp{};
  EXPECT_EQ(bytes.size(), sizeof timestamp);
  if (bytes.size() == sizeof timestamp) std::memcpy(&timestamp, bytes.data(), sizeof timestamp);
  return timestamp;
}

// The checks are not fatal, so one run reports every field that differs.
void ExpectTimestamp(const SQL_TIMESTAMP_STRUCT& t, int year, int month, int day, int hour, int minute,
                     int second, uint32_t fraction) {
  EXPECT_EQ(t.year, year);
  EXPECT_EQ(t.month, month);
  EXPECT_EQ(t.day, day);
  EXPECT_EQ(t.hour, hour);
  EXPECT_EQ(t.minute, minute);
  EXPECT_EQ(t.second, second);
  EXPECT_EQ(t.fraction, fraction);
}

TEST(TypeMapping, DateAndTimeParametersBecomeTimestamps) {
  OVConvertor convertor;
  DbDateTime moment = MakeDateTime(2008, 3, 1, 12, 30, 15, 250000000);
  // TypedValue refers to the moment by pointer, so the moment has to outlive the conversion.
  TypedValue value{24, TypedValueKind_Scalar, DbValueType_DateTime, &moment};
  ExpectTimestamp(
      TimestampOf(convertor.ConvertParameterValue(value, Column(SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP))),
      2008, 3, 1, 12, 30, 15, 250000000);

  // A value without a time becomes midnight, and even a column bound as SQL_C_DATE receives a full
  // timestamp.
  DbDateTime dateOnly{moment.julianDay, NoSecondsOfDay, 0};
  value = {24, TypedValueKind_Scalar, DbValueType_Date, &dateOnly};
  ExpectTimestamp(TimestampOf(convertor.ConvertParameterValue(value, Column(SQL_DATE, SQL_C_DATE))), 2008, 3,
                  1, 0, 0, 0, 0);

  // A time without a day is placed on 1 January 1900; 3725 seconds are 1:02:05.
  DbDateTime timeOnly{NoJulianDay, 3725, 0};
  value = {24, TypedValueKind_Scalar, DbValueType_Time, &timeOnly};
  ExpectTimestamp(
      TimestampOf(convertor.ConvertParameterValue(value, Column(SQL_TIME, SqlType_SmallDateTime))), 1900, 1,
      1, 1, 2, 5, 0);

  // Only a date or time value holds a DbDateTime; anything else is bound as it is.
  value = {24, TypedValueKind_Scalar, DbValueType_String, const_cast<char16_t*>(u"2008-03-01")};
  EXPECT_TRUE(convertor.ConvertParameterValue(value, Column(SQL_TIMESTAMP, SQL_C_TIMESTAMP)).empty());
  // A value of kind None has no data behind its pointer, so it must be turned away even though its
  // type says DateTime.
  value = {24, TypedValueKind_None, DbValueType_DateTime, nullptr};
  EXPECT_TRUE(convertor.ConvertParameterValue(value, Column(SQL_TIMESTAMP, SQL_C_TIMESTAMP)).empty());
  // The target counts as well: the same moment that was converted above is left alone when the
  // column is bound as text.
  value = {24, TypedValueKind_Scalar, DbValueType_DateTime, &moment};
  EXPECT_TRUE(convertor.ConvertParameterValue(value, Column(SQL_VARCHAR, SQL_C_WCHAR)).empty());
}

// A value whose day or digits name no value fails rather than reaching the database as another one.
TEST(TypeMapping, ParametersWithoutAValueFail) {
  OVConvertor convertor;
  // The second number is the day after 31 December 32767, the last date a 16-bit year can hold,
  // and -2 lies before day 0. NoJulianDay is a different case: it marks a time without a day and
  // converts without error.
  for (int32_t day : {2147483647, 13689325, -2}) {
    DbDateTime moment{day, 0, 0};
    TypedValue value{24, TypedValueKind_Scalar, DbValueType_DateTime, &moment};
    try {
      convertor.ConvertParameterValue(value, Column(SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIMESTAMP));
      // Reached only if the conversion returned, so a missing exception is reported along with the
      // day that caused it.
      ADD_FAILURE() << "converted day " << day;
    } catch (const CErrorList& failure) {
      ASSERT_EQ(failure.errors.size(), 1u);
      EXPECT_EQ(failure.errors[0].code, static_cast<int32_t>(Text::ParameterConversionFailed));
    }
  }
  // A scale of 40 is beyond the 28 digits after the decimal point that a decimal may have.
  DbDecimal malformed{DbDecimal_Signature, 40, 0, 0, 12345};
  TypedValue value{24, TypedValueKind_Scalar, DbValueType_Decimal, &malformed};
  EXPECT_THROW(convertor.ConvertParameterValue(value, Column(SQL_DOUBLE, SQL_C_DOUBLE)), CErrorList);
}

TEST(TypeMapping, DecimalParametersBoundAsDoubles) {
  OVConvertor convertor;
  // The high part of the magnitude comes before the low part, so this is 12345 at scale 2 with a
  // negative sign, or -123.45.
  DbDecimal decimal{DbDecimal_Signature, 2, DbDecimal_Negative, 0, 12345};
  TypedValue value{24, TypedValueKind_Scalar, DbValueType_Decimal, &decimal};
  std::vector<std::byte> bytes = convertor.ConvertParameterValue(value, Column(SQL_DOUBLE, SQL_C_DOUBLE));
  ASSERT_EQ(bytes.size(), sizeof(double));
  double number = 0;
  std::memcpy(&number, bytes.data(), sizeof number);
  // Exact equality is intended: the conversion must arrive at the same double as the literal.
  EXPECT_EQ(number, -123.45);

  // A value that is already a double needs no conversion for a double column, so the result is
  // empty.
  double alreadyDouble = 1.5;
  value = {24, TypedValueKind_Scalar, DbValueType_Double, &alreadyDouble};
  EXPECT_TRUE(convertor.ConvertParameterValue(value, Column(SQL_DOUBLE, SQL_C_DOUBLE)).empty());
}

}  // namespace
}  // namespace ovdb
