#include "dbdll/odbc/api/type_mapping.h"

#include <array>
#include <cstring>
#include <limits>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/src/dates.h"
#include "platform/decimal.h"
#include "src/string_ids.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

struct HostTypeRow {
  SQLSMALLINT code;
  uint32_t hostType;
  uint32_t hostTypeWhenUnsigned;
};

// 64-bit integers are absent: they depend on the query's option to read them as doubles.
constexpr HostTypeRow sqlTypeRows[] = {
    {SQL_WLONGVARCHAR, DbValueType_Memo, DbValueType_Memo},
    {SQL_LONGVARCHAR, DbValueType_Memo, DbValueType_Memo},
    {SQL_BIT, DbValueType_Boolean, DbValueType_Boolean},
    {SQL_TINYINT, DbValueType_Int8, DbValueType_UInt8},
    {SQL_LONGVARBINARY, DbValueType_Blob, DbValueType_Blob},
    {SQL_NUMERIC, DbValueType_Decimal, DbValueType_Decimal},
    {SQL_DECIMAL, DbValueType_Decimal, DbValueType_Decimal},
    {SQL_INTEGER, DbValueType_Int32, DbValueType_UInt32},
    {SQL_SMALLINT, DbValueType_Int16, DbValueType_UInt16},
    {SQL_FLOAT, DbValueType_Double, DbValueType_Double},
    {SQL_REAL, DbValueType_Double, DbValueType_Double},
    {SQL_DOUBLE, DbValueType_Double, DbValueType_Double},
    {SQL_DATE, DbValueType_Date, DbValueType_Date},
    {SQL_TYPE_DATE, DbValueType_Date, DbValueType_Date},
    {SQL_TIME, DbValueType_Time, DbValueType_Time},
    {SQL_TYPE_TIME, DbValueType_Time, DbValueType_Time},
    {SQL_TIMESTAMP, DbValueType_DateTime, DbValueType_DateTime},
    {SQL_TYPE_TIMESTAMP, DbValueType_DateTime, DbValueType_DateTime},
    {SqlType_SmallDateTime, DbValueType_DateTime, DbValueType_DateTime},
    {SqlType_Currency, DbValueType_Currency, DbValueType_Currency},
};

// Every signed and unsigned integer type, in the ODBC 2 names too: the dialects bind small integers as
// SQL_C_SHORT and Teradata's integers as SQL_C_SLONG; dates and times in their own structures.
constexpr HostTypeRow cTypeRows[] = {
    {SQL_C_UTINYINT, DbValueType_UInt8, DbValueType_UInt8},
    {SQL_C_STINYINT, DbValueType_Int8, DbValueType_Int8},
    {SQL_C_TINYINT, DbValueType_Int8, DbValueType_Int8},
    {SQL_C_ULONG, DbValueType_UInt32, DbValueType_UInt32},
    {SQL_C_USHORT, DbValueType_UInt16, DbValueType_UInt16},
    {SQL_C_SSHORT, DbValueType_Int16, DbValueType_Int16},
    {SQL_C_SHORT, DbValueType_Int16, DbValueType_Int16},
    {SQL_C_BIT, DbValueType_Boolean, DbValueType_Boolean},
    {SQL_C_NUMERIC, DbValueType_Decimal, DbValueType_Decimal},
    {SQL_C_LONG, DbValueType_Int32, DbValueType_Int32},
    {SQL_C_SLONG, DbValueType_Int32, DbValueType_Int32},
    {SQL_C_DOUBLE, DbValueType_Double, DbValueType_Double},
    {SQL_C_DATE, DbValueType_Date, DbValueType_Date},
    {SQL_C_TYPE_DATE, DbValueType_Date, DbValueType_Date},
    {SQL_C_TIME, DbValueType_Time, DbValueType_Time},
    {SQL_C_TYPE_TIME, DbValueType_Time, DbValueType_Time},
    {SQL_C_TIMESTAMP, DbValueType_DateTime, DbValueType_DateTime},
    {SQL_C_TYPE_TIMESTAMP, DbValueType_DateTime, DbValueType_DateTime},
    {SqlType_SmallDateTime, DbValueType_DateTime, DbValueType_DateTime},
    {SqlType_Currency, DbValueType_Currency, DbValueType_Currency},
};

template <std::size_t Count>
uint32_t HostTypeFromRows(const HostTypeRow (&rows)[Count], SQLSMALLINT code, bool isUnsigned) {
  for (const HostTypeRow& row : rows) {
    if (row.code == code) return isUnsigned ? row.hostTypeWhenUnsigned : row.hostType;
  }
  // Character, wide character, binary, GUID and interval data are read as text.
  return DbValueType_String;
}

uint32_t BigIntHostType(const ColumnFacts& column, bool isUnsigned) {
  if (column.keepBigIntAsDouble) return DbValueType_Double;
  return isUnsigned ? DbValueType_UInt64 : DbValueType_Int64;
}

bool IsReadAsText(SQLSMALLINT sqlType) {
  return sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL || sqlType == SQL_TIME || sqlType == SQL_TYPE_TIME;
}

bool IsLongCharacterType(SQLSMALLINT sqlType) {
  return sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR;
}

// A size beyond 32 bits (SQL_NO_TOTAL read as unsigned among them) is read in pieces of this many bytes.
constexpr uint32_t UnboundedBufferSize = 65536;

uint32_t BufferSizeOf(uint64_t bytes) {
  return bytes > std::numeric_limits<uint32_t>::max() ? UnboundedBufferSize : static_cast<uint32_t>(bytes);
}

// Bytes per character and for the terminator, in the widest text a column of that size reads as.
uint32_t TextBufferSize(uint64_t columnSize, uint64_t bytesPerUnit) {
  if (columnSize > (std::numeric_limits<uint64_t>::max() - 2) / bytesPerUnit) return UnboundedBufferSize;
  return BufferSizeOf(columnSize * bytesPerUnit + 2);
}

struct TableTypeRow {
  std::u16string_view name;
  uint32_t code;
};

constexpr TableTypeRow tableTypeRows[] = {
    {u"TABLE", DbTableType_Table},
    {u"VIEW", DbTableType_View},
    {u"SYSTEM TABLE", DbTableType_SystemTable},
    {u"SYNONYM", DbTableType_Synonym},
    {u"STORED PROCEDURE", DbTableType_StoredProcedure},
    {u"ALIAS", DbTableType_Alias},
};

struct DirectionRow {
  SQLSMALLINT parameterKind;
  uint32_t direction;
};

constexpr DirectionRow directionRows[] = {
    {SQL_PARAM_INPUT, DbParameterDirection_Input},
    {SQL_PARAM_INPUT_OUTPUT, DbParameterDirection_InputOutput},
    {SQL_RESULT_COL, DbParameterDirection_ResultColumn},
    {SQL_PARAM_OUTPUT, DbParameterDirection_Output},
    {SQL_RETURN_VALUE, DbParameterDirection_ReturnValue},
};

bool IsCalendarCType(SQLSMALLINT cType) {
  switch (cType) {
    case SQL_C_DATE:
    case SQL_C_TIME:
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_DATE:
    case SQL_C_TYPE_TIME:
    case SQL_C_TYPE_TIMESTAMP:
    case SqlType_SmallDateTime:
      return true;
    default:
      return false;
  }
}

bool HoldsDateTime(const TypedValue& value) {
  return value.valueType == DbValueType_Date || value.valueType == DbValueType_Time ||
         value.valueType == DbValueType_DateTime;
}

template <typename Value>
std::vector<std::byte> BytesOf(const Value& value) {
  std::vector<std::byte> bytes(sizeof(Value));
  std::memcpy(bytes.data(), &value, sizeof(Value));
  return bytes;
}

// A timestamp needs both parts: a date-only value is bound at midnight, a time-only value on
// 1 January 1900, the day that databases take for a time without a date. A day that names no date
// fails, rather than reaching the database as a day of some other year.
SQL_TIMESTAMP_STRUCT TimestampOf(const DbDateTime& value) {
  const DbDateTime firstOf1900{JulianDayFromDate(1900, 1, 1), 0, 0};
  std::optional<CalendarDate> date =
      CalendarDateOf(value.julianDay == NoJulianDay ? firstOf1900.julianDay : value.julianDay);
  if (!date) throw MakeInternalError(Text::ParameterConversionFailed);
  TimeOfDay time = GetTimeParts(value.secondsOfDay >= 0 ? value : firstOf1900);
  SQL_TIMESTAMP_STRUCT timestamp{};
  timestamp.year = date->year;
  timestamp.month = date->month;
  timestamp.day = date->day;
  timestamp.hour = time.hour;
  timestamp.minute = time.minute;
  timestamp.second = time.second;
  timestamp.fraction = value.nanoseconds;
  return timestamp;
}

}  // namespace

bool IsMoneyTypeName(std::u16string_view typeName) {
  return TQLib201::EqualsNoCase(typeName, u"money") || TQLib201::EqualsNoCase(typeName, u"smallmoney");
}

uint32_t HostTypeFromSqlType(const ColumnFacts& column) {
  if (column.sqlType == SQL_BIGINT) return BigIntHostType(column, column.isUnsigned);
  return HostTypeFromRows(sqlTypeRows, column.sqlType, column.isUnsigned);
}

uint32_t HostTypeFromCType(const ColumnFacts& column) {
  switch (column.cType) {
    case SQL_C_UBIGINT:
      return BigIntHostType(column, true);
    case SQL_C_SBIGINT:
      return BigIntHostType(column, false);
    case SQL_C_WCHAR:
      if (IsLongCharacterType(column.sqlType)) return DbValueType_Memo;
      // Exact numbers of more digits than a double holds and times are read as text, and reach the
      // host in their own types.
      if (IsReadAsText(column.sqlType)) return HostTypeFromRows(sqlTypeRows, column.sqlType, false);
      return DbValueType_String;
    case SQL_C_BINARY:
      // Short binary values reach the host as hexadecimal text, long ones as a block.
      return column.sqlType == SQL_LONGVARBINARY ? DbValueType_Blob : DbValueType_String;
    default:
      return HostTypeFromRows(cTypeRows, column.cType, false);
  }
}

uint32_t OVConvertor::GetBindBufferSize(SQLSMALLINT sqlType, uint64_t columnSize) const {
  switch (sqlType) {
    case SQL_GUID:
      return 74;
    case SQL_WLONGVARCHAR:
    case SQL_LONGVARBINARY:
    case SQL_LONGVARCHAR:
      return BufferSizeOf(columnSize);
    case SQL_BIT:
      return 1;
    case SQL_TINYINT:
    case SQL_INTEGER:
    case SQL_SMALLINT:
      return 4;
    case SQL_BIGINT:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SqlType_Currency:
      return 8;
    case SQL_VARBINARY:
    case SQL_BINARY:
      // Binary data reaches the host as hexadecimal text: two characters a byte.
      return TextBufferSize(columnSize, 4);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return sizeof(DbDecimal);
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SqlType_SmallDateTime:
      return sizeof(DbDateTime);
    default:
      // A width counts characters, and a character beyond the BMP takes two UTF-16 units.
      return TextBufferSize(columnSize, 4);
  }
}

uint32_t OVConvertor::GetDecimalDigits(SQLSMALLINT sqlType, uint32_t precision) const {
  switch (sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SqlType_Currency:
      return precision;
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
      return 6;
    case SqlType_SmallDateTime:
      return 5;
    default:
      return 0;
  }
}

uint32_t OVConvertor::GetTableTypeCode(std::u16string_view tableType) const {
  for (const TableTypeRow& row : tableTypeRows) {
    if (row.name == tableType) return row.code;
  }
  return DbTableType_Other;
}

uint32_t OVConvertor::GetStringKind(SQLSMALLINT sqlType) const {
  switch (sqlType) {
    case SQL_WLONGVARCHAR:
    case SQL_WVARCHAR:
    case SQL_WCHAR:
      return DbStringKind_Wide;
    case SQL_VARBINARY:
    case SQL_BINARY:
      return DbStringKind_Binary;
    default:
      return DbStringKind_None;
  }
}

uint32_t OVConvertor::RemapCapabilityFlags(uint32_t flags) const {
  if (flags == 0) return 0;
  return 1u | (flags & 0x7u) << 1;
}

uint32_t OVConvertor::GetParameterDirection(SQLSMALLINT parameterKind) const {
  for (const DirectionRow& row : directionRows) {
    if (row.parameterKind == parameterKind) return row.direction;
  }
  return DbParameterDirection_Unknown;
}

DbResult OVConvertor::ErrorCodeForMessageId(uint32_t messageId) const {
  switch (static_cast<Text>(messageId)) {
    case Text::NullEnvironmentPointer:
    case Text::NullConnectionPointer:
    case Text::NoDsnInConnectionString:
      return DbErr_InvalidArgument;
    case Text::NotEnoughMemory:
      return DbErr_OutOfMemory;
    case Text::ColumnNotInResult:
    case Text::NoResultColumns:
      return DbErr_FieldNotFound;
    case Text::QueryBuilderNotLoaded:
      return DbErr_ComponentUnavailable;
    default:
      return DbErr_Unexpected;
  }
}

std::vector<std::byte> OVConvertor::ConvertParameterValue(const TypedValue& value,
                                                          const ColumnFacts& column) const {
  if (value.kind != TypedValueKind_Scalar || !value.data) return {};
  if (column.cType == SQL_C_DOUBLE) {
    if (value.valueType != DbValueType_Decimal) return {};
    DbDecimal decimal;
    std::memcpy(&decimal, value.data, sizeof decimal);
    std::optional<double> number = platform::DecimalToDouble(decimal);
    if (!number) throw MakeInternalError(Text::ParameterConversionFailed);
    return BytesOf(*number);
  }
  // Only a date or time value holds the DbDateTime that a timestamp is made from.
  if (IsCalendarCType(column.cType) && HoldsDateTime(value)) {
    DbDateTime dateTime;
    std::memcpy(&dateTime, value.data, sizeof dateTime);
    return BytesOf(TimestampOf(dateTime));
  }
  return {};
}

}  // namespace ovdb
