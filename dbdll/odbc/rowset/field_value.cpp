#include "dbdll/odbc/rowset/field_value.h"

#include <algorithm>

#include "dbdll/src/value_types.h"
#include "src/text_utils.h"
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
  if (column.cType == SQL_C_BINARY) return static_cast<uint32_t>(HexadecimalTextBytes(column.bindSize));
  // An exact number becomes a DECIMAL whatever form the driver hands it over in, text among them.
  if (column.sqlType == SQL_NUMERIC || column.sqlType == SQL_DECIMAL) return sizeof(DbDecimal);
  return std::max(column.bindSize, DeliveredSize(column.sqlType));
}

std::size_t DeliveredTextUnits(std::u16string_view text, uint32_t widthInCharacters, std::size_t roomUnits,
                               bool cutByDriver) {
  std::size_t units = text.size();
  if (widthInCharacters > 0 && units > widthInCharacters) {
    units = UnitsOfCharacters(text, widthInCharacters);
  } else if (cutByDriver && units > 0 && IsHighSurrogate(text[units - 1])) {
    --units;
  }
  return WholeCharacterUnits(text.substr(0, units), roomUnits);
}

uint64_t RequiredWholeValueSize(const CColumn& column, const CData& data) {
  if (column.cType == SQL_C_BINARY) return HexadecimalTextBytes(data.ValueCapacity());
  // An exact number read as text becomes a DECIMAL; any other text is delivered as it is.
  const bool exactNumber = column.sqlType == SQL_NUMERIC || column.sqlType == SQL_DECIMAL;
  return exactNumber ? column.reading.requiredSize
                     : std::max<uint64_t>(column.reading.requiredSize, data.ValueCapacity());
}

uint64_t HexadecimalTextBytes(uint64_t bytes) {
  return 4 * bytes + sizeof(DbChar);
}

ValueReading WorkOutValueReading(const CColumn& column, uint32_t hostType, bool isLong) {
  ValueReading reading;
  reading.cType = column.cType;
  reading.bindSize = column.bindSize;
  reading.ready = true;
  reading.hostType = hostType;
  reading.isLong = isLong;
  // An empty binary value reaches the host as empty text, as an empty text does.
  reading.emptyIsNull = !IsCharacterType(column.sqlType) && column.cType != SQL_C_BINARY;
  reading.requiredSize = RequiredValueSize(column);
  reading.convert = ChooseFieldConverter(column.sqlType, column.cType);
  // A character column's buffer has room for its declared width in any characters; what a
  // database keeps beyond that width (SQLite does) is cut there. Any other text or binary value
  // that the driver cut at the buffer, because it declared too small a size or none, is read again
  // whole.
  const bool text = column.cType == SQL_C_WCHAR;
  if (!isLong && (text || column.cType == SQL_C_BINARY)) {
    const bool hasWidth = text && IsCharacterType(column.sqlType) && column.columnSize >= 1 &&
                          column.bindSize == TextBytesForWidth(column.columnSize);
    reading.widthInCharacters = hasWidth ? static_cast<uint32_t>(column.columnSize) : 0;
    reading.readsWholeBeyondBuffer = !hasWidth;
    const uint32_t terminator = text ? sizeof(DbChar) : 0;
    reading.usableBytes = column.bindSize > terminator ? column.bindSize - terminator : 0;
  }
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
