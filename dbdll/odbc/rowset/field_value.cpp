#include "dbdll/odbc/rowset/field_value.h"

#include <algorithm>

#include "dbdll/src/value_types.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

bool IsCharacterType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return true;
    default:
      return false;
  }
}

// What the conversion writes for a column whose value lands in memory of the driver's or in an
// unbound buffer of the host's.
uint32_t DeliveredSize(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_TINYINT:
    case SQL_INTEGER:
      return sizeof(uint32_t);
    case SQL_BIT:
      return sizeof(DbBool);
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_BIGINT:
    case SqlType_Currency:
      return sizeof(uint64_t);
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      return sizeof(DbDecimal);
    default:
      return IsDateOrTimeType(sqlType) ? sizeof(DbDateTime) : sizeof(DbChar);
  }
}

}  // namespace

bool IsDateOrTimeType(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_DATE:
    case SQL_TYPE_DATE:
    case SQL_TIME:
    case SQL_TYPE_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
    case SqlType_SmallDateTime:
      return true;
    default:
      return false;
  }
}

uint32_t RequiredValueSize(const CColumn& column) {
  return std::max(column.bindSize, DeliveredSize(column.sqlType));
}

ValueReading WorkOutValueReading(const CColumn& column, uint32_t hostType, bool isLong) {
  ValueReading reading;
  reading.cType = column.cType;
  reading.bindSize = column.bindSize;
  reading.ready = true;
  reading.hostType = hostType;
  reading.isLong = isLong;
  reading.emptyIsNull = !IsCharacterType(column.sqlType);
  reading.requiredSize = RequiredValueSize(column);
  reading.convert = ChooseFieldConverter(column.sqlType, column.cType);
  return reading;
}

std::optional<std::u16string> FieldValueTraceLine(const CColumn& column, const void* value, uint32_t type) {
  // Values are shown in a buffer of this many characters, cut where they are longer.
  constexpr std::size_t kShownChars = 256;
  std::u16string shown;
  if (type == DbValueType_String || type == DbValueType_Memo) {
    if (value) shown = static_cast<const char16_t*>(value);
  } else {
    char16_t text[kShownChars] = {};
    if (ValueToText(value, type, text, sizeof(text)) != DbErr_NoError) return std::nullopt;
    shown = text;
  }
  using TQLib201::SWCharStringConv::ToString;
  return u"At DbReadFieldValue. Data=" + shown + u",column=" + column.name + u",type=" +
         ToString(int64_t{column.sqlType}) + u",size=" + ToString(uint64_t{column.columnSize}) +
         u",bindType=" + ToString(int64_t{column.cType}) + u",bindSize=" +
         ToString(uint64_t{column.bindSize}) + u",usingClientBuffer=" +
         ToString(int64_t{column.boundToHost ? 1 : 0});
}

}  // namespace ovdb
