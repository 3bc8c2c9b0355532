// Input parameters of a procedure call. The driver reads a parameter's value and indicator only when
// the statement executes, so the rowset binds copies of its own that stay put until the statement is
// freed; the host's value is neither changed nor kept.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/field_value.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/src/value_types.h"

namespace ovdb {

namespace {

struct ConvertedValueReleaser {
  uint32_t type;
  void operator()(void* value) const noexcept { FreeValue(value, type); }
};

bool IsExactNumber(SQLSMALLINT sqlType) {
  return sqlType == SQL_NUMERIC || sqlType == SQL_DECIMAL || sqlType == SqlType_Currency;
}

std::vector<std::byte> BytesOf(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::byte*>(data);
  return std::vector<std::byte>(bytes, bytes + size);
}

// The value's bytes as the host holds them: a text with its terminator, a blob's content, or the
// fixed-size value.
std::vector<std::byte> HostValueBytes(const void* data, uint32_t type) {
  switch (type) {
    case DbValueType_String:
    case DbValueType_Memo: {
      const auto* text = static_cast<const DbChar*>(data);
      return BytesOf(text, (std::char_traits<DbChar>::length(text) + 1) * sizeof(DbChar));
    }
    case DbValueType_Blob: {
      platform::GlobalHandle block = nullptr;
      std::memcpy(&block, data, sizeof block);
      const std::size_t size = platform::GlobalMemorySize(block);
      if (size == 0) return {};
      const void* content = platform::LockGlobalMemory(block);
      if (!content) throw MakeInternalError(Text::ParameterConversionFailed);
      std::vector<std::byte> bytes;
      try {
        bytes = BytesOf(content, size);
      } catch (...) {
        platform::UnlockGlobalMemory(block);
        throw;
      }
      platform::UnlockGlobalMemory(block);
      return bytes;
    }
    default: {
      const uint32_t size = GetValueTypeSize(type);
      if (size == 0) throw MakeInternalError(Text::ParameterConversionFailed);
      return BytesOf(data, size);
    }
  }
}

// The value in the memory form of the parameter's C type, converted from the host's type first
// when the two differ.
std::vector<std::byte> ParameterBytes(const TypedValue& value, uint32_t hostType, const CColumn& parameter) {
  std::unique_ptr<void, ConvertedValueReleaser> converted(nullptr, ConvertedValueReleaser{hostType});
  const void* data = value.data;
  if (value.valueType != hostType) {
    const ConvertedValue conversion = ConvertValueAlloc(value.data, value.valueType, hostType);
    converted.reset(conversion.value);
    if (conversion.result == DbErr_OutOfMemory) throw std::bad_alloc();
    if (conversion.result != DbErr_NoError || !converted)
      throw MakeInternalError(Text::ParameterConversionFailed);
    data = converted.get();
  }
  const TypedValue view{sizeof(TypedValue), TypedValueKind_Scalar, hostType, const_cast<void*>(data)};
  std::vector<std::byte> bytes = OVConvertor{}.ConvertParameterValue(view, parameter.Facts());
  if (bytes.empty()) bytes = HostValueBytes(data, hostType);
  return bytes;
}

SQLLEN IndicatorOf(const CColumn& parameter, const std::vector<std::byte>& bytes, bool hasValue) {
  if (!hasValue) return SQL_NULL_DATA;
  if (parameter.cType == SQL_C_WCHAR || parameter.cType == SQL_C_CHAR) return SQL_NTS;
  if (parameter.cType == SQL_C_BINARY) return static_cast<SQLLEN>(bytes.size());
  return 0;
}

// What goes to the driver where a column's value would be read in another form: an exact number
// and a short binary value as the host's text (the decimal's text carries every digit, hexadecimal
// text every byte, and the drivers convert both), a time as a timestamp, which is made from the
// host's value. A text parameter is sized by its own units, two bytes each, as drivers count a
// parameter's size.
void UseParameterForm(CColumn& parameter) {
  if (parameter.cType == SQL_C_NUMERIC) parameter.cType = SQL_C_WCHAR;
  if (parameter.cType == SQL_C_BINARY && parameter.sqlType != SQL_LONGVARBINARY)
    parameter.cType = SQL_C_WCHAR;
  if (parameter.cType == SQL_C_WCHAR &&
      (parameter.sqlType == SQL_TIME || parameter.sqlType == SQL_TYPE_TIME)) {
    parameter.cType =
        parameter.sqlType == SQL_TIME ? SQLSMALLINT{SQL_C_TIMESTAMP} : SQLSMALLINT{SQL_C_TYPE_TIMESTAMP};
    parameter.bindSize = sizeof(SQL_TIMESTAMP_STRUCT);
  }
  if (parameter.cType == SQL_C_WCHAR && parameter.bindSize == TextBytesForWidth(parameter.columnSize))
    parameter.bindSize = static_cast<uint32_t>(2 * parameter.columnSize + sizeof(DbChar));
}

}  // namespace

void CRowset::BindParameter(uint16_t index, const CColumn& parameter, const TypedValue* value) {
  auto bound = std::make_unique<BoundParameter>();
  CColumn& description = bound->description;
  description = parameter;
  dialect->ChooseBinding(description);
  UseParameterForm(description);
  // A parameter bound as text takes the host's value as text, an exact number's included.
  const uint32_t hostType = description.cType == SQL_C_WCHAR ? uint32_t{DbValueType_String}
                                                             : dialect->GetHostValueType(description);

  const bool hasValue = value && value->kind == TypedValueKind_Scalar && value->data;
  if (hasValue) bound->value = ParameterBytes(*value, hostType, description);
  description.lengthIndicator = IndicatorOf(description, bound->value, hasValue);
  const bool variableLength = description.cType == SQL_C_WCHAR || description.cType == SQL_C_CHAR ||
                              description.cType == SQL_C_BINARY;
  // An empty value still needs an address: some drivers take a null one for a missing value.
  if (hasValue && bound->value.empty()) bound->value.resize(1);

  // Exact numbers and timestamps keep their precision and scale; other values are described by the
  // buffer they are bound from.
  uint32_t columnSize = description.bindSize;
  SQLSMALLINT decimalDigits = 0;
  const bool sized =
      description.columnSize > 0 && description.columnSize <= std::numeric_limits<uint32_t>::max();
  if ((IsExactNumber(description.sqlType) || IsDateOrTimeType(description.sqlType)) && sized) {
    columnSize = static_cast<uint32_t>(description.columnSize);
    decimalDigits = description.decimalDigits;
  } else if (variableLength) {
    // Long columns bind a single byte; the value itself tells how long it is.
    columnSize = std::max(columnSize, static_cast<uint32_t>(std::min<std::size_t>(
                                          bound->value.size(), std::numeric_limits<uint32_t>::max())));
  }
  const SQLSMALLINT sqlType = description.sqlType == SqlType_Currency        ? SQLSMALLINT{SQL_DECIMAL}
                              : description.sqlType == SqlType_SmallDateTime ? SQLSMALLINT{SQL_TYPE_TIMESTAMP}
                                                                             : description.sqlType;
  const auto bufferLength = static_cast<int32_t>(std::min<std::size_t>(
      bound->value.size(), static_cast<std::size_t>(std::numeric_limits<int32_t>::max())));
  parameters_.reserve(parameters_.size() + 1);
  const SQLRETURN result = api->BindParameter(
      statement, static_cast<SQLUSMALLINT>(index + 1), SQL_PARAM_INPUT, description.cType, sqlType,
      columnSize, decimalDigits, bound->value.empty() ? nullptr : bound->value.data(), bufferLength,
      &description.lengthIndicator);
  // Kept even when the binding fails: the driver may hold the addresses already.
  parameters_.push_back(std::move(bound));
  if (!Succeeded(result)) throw MakeStatementError();
}

}  // namespace ovdb
