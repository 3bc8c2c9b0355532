#include "dbdll/odbc/catalog/catalog_result.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dbdll/odbc/rowset/field_value.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr unsigned kPollMilliseconds = 10;

template <typename T>
T Load(const CData& data) {
  T value{};
  std::memcpy(&value, data.Buffer(), std::min<std::size_t>(sizeof(T), data.Size()));
  return value;
}

// The text's code units: as many as the length word says where it fits the buffer, else up to the
// terminator the driver wrote when it cut the value.
std::u16string LoadText(const CData& data) {
  const std::size_t capacity = data.ValueCapacity() / sizeof(char16_t);
  std::size_t units = capacity;
  if (data.lengthIndicator >= 0 &&
      static_cast<std::size_t>(data.lengthIndicator) / sizeof(char16_t) < capacity)
    units = static_cast<std::size_t>(data.lengthIndicator) / sizeof(char16_t);
  // The value's bytes, copied once they are known to end at the first terminator.
  std::u16string_view text(reinterpret_cast<const char16_t*>(data.ValueBytes()), units);
  text = text.substr(0, text.find(u'\0'));
  return std::u16string(text);
}

// The texts of bounded width; long ones are read whole in any case.
bool IsBoundedText(SQLSMALLINT sqlType) {
  return sqlType == SQL_CHAR || sqlType == SQL_VARCHAR || sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR;
}

std::optional<int64_t> ParseInteger(const std::u16string& text) {
  std::string digits;
  for (const char16_t unit : text) {
    if (unit == u' ') continue;
    if (unit > 0x7F) return std::nullopt;
    digits += static_cast<char>(unit);
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return std::nullopt;
  return value;
}

std::optional<int64_t> Truncated(double value) {
  // 2^63 is exact as a double; every double below it in magnitude converts.
  constexpr double limit = 9223372036854775808.0;
  const double whole = std::trunc(value);
  if (!(whole >= -limit && whole < limit)) return std::nullopt;
  return static_cast<int64_t>(whole);
}

std::optional<int64_t> LoadInteger(SQLSMALLINT cType, const CData& data) {
  switch (cType) {
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
      return Load<int16_t>(data);
    case SQL_C_USHORT:
      return Load<uint16_t>(data);
    case SQL_C_SLONG:
    case SQL_C_LONG:
      return Load<int32_t>(data);
    case SQL_C_ULONG:
      return Load<uint32_t>(data);
    case SQL_C_SBIGINT:
      return Load<int64_t>(data);
    case SQL_C_UBIGINT: {
      const auto value = Load<uint64_t>(data);
      if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(value);
    }
    case SQL_C_STINYINT:
    case SQL_C_TINYINT:
      return Load<int8_t>(data);
    case SQL_C_UTINYINT:
    case SQL_C_BIT:
      return Load<uint8_t>(data);
    case SQL_C_DOUBLE:
      return Truncated(Load<double>(data));
    case SQL_C_WCHAR:
      return ParseInteger(LoadText(data));
    default:
      return std::nullopt;
  }
}

}  // namespace

CatalogResult::CatalogResult(CRowset& rowset, bool bindColumns)
    : rowset_(rowset), columnCount_(rowset.DescribeColumns()), bound_(bindColumns) {
  // The size a driver declares for a catalog's text is no limit on the names it holds: SQLite's
  // declares 255 characters for TABLE_NAME and 50 for TABLE_SCHEM, whatever a name's length. Read
  // as of unknown size, a text the driver cuts at its buffer is read on to its end.
  for (int16_t index = 0; index < columnCount_; ++index) {
    CColumn* column = rowset_.GetColumn(index);
    if (column && IsBoundedText(column->sqlType)) column->columnSize = 0;
  }
  if (!bound_) return;
  for (int16_t index = 0; index < columnCount_; ++index) {
    if (rowset_.CanBindColumn(index) && !rowset_.IsLongColumn(index)) rowset_.BindColumn(index);
  }
}

bool CatalogResult::Next() {
  SQLRETURN result = rowset_.FetchRow();
  // A driver that runs its catalog functions asynchronously is asked again until it has the row.
  while (result == SQL_STILL_EXECUTING) {
    TQLib201::CSIProcess::MilliWait(kPollMilliseconds);
    result = rowset_.FetchRow();
  }
  if (result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO) return true;
  rowset_.CheckFetchResult(result);
  return false;
}

const CData* CatalogResult::Value(int16_t ordinal) {
  const auto index = static_cast<int16_t>(ordinal - 1);
  const CColumn* column = rowset_.GetColumn(index);
  if (!column) return nullptr;
  const bool readNow = !bound_ || !rowset_.CanBindColumn(index);
  if (readNow) rowset_.GetColumnData(index);
  const CData* data = rowset_.GetData(index);
  if (!data || !data->Buffer() || data->lengthIndicator == SQL_NULL_DATA) return nullptr;
  if (!readNow && IsValueBeyondBuffer(column->reading, *data)) rowset_.ReadWholeValue(index);
  return data;
}

std::optional<std::u16string> CatalogResult::Text(int16_t ordinal) {
  const auto index = static_cast<int16_t>(ordinal - 1);
  const CColumn* column = rowset_.GetColumn(index);
  if (!column) return std::nullopt;
  if (rowset_.IsLongColumn(index)) {
    const HostText text = rowset_.ReadLongText(index);
    if (!text) return std::nullopt;
    return std::u16string(text.get());
  }
  const CData* data = Value(ordinal);
  if (!data) return std::nullopt;
  if (column->cType == SQL_C_WCHAR) return LoadText(*data);
  const std::optional<int64_t> number = LoadInteger(column->cType, *data);
  if (!number) return std::nullopt;
  return TQLib201::SWCharStringConv::ToString(*number);
}

std::optional<int64_t> CatalogResult::Integer(int16_t ordinal) {
  const auto index = static_cast<int16_t>(ordinal - 1);
  const CColumn* column = rowset_.GetColumn(index);
  if (!column) return std::nullopt;
  if (rowset_.IsLongColumn(index)) {
    const std::optional<std::u16string> text = Text(ordinal);
    return text ? ParseInteger(*text) : std::nullopt;
  }
  const CData* data = Value(ordinal);
  if (!data) return std::nullopt;
  return LoadInteger(column->cType, *data);
}

uint64_t CatalogResult::Size(int16_t ordinal) {
  const std::optional<int64_t> size = Integer(ordinal);
  return size && *size > 0 ? static_cast<uint64_t>(*size) : 0;
}

}  // namespace ovdb
