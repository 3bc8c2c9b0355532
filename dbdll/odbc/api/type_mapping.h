// How ODBC's type facts map to the host's: value types, buffer sizes, table types, parameter
// directions, and the memory form of a parameter value for its bound C type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "ovdb/codes.h"
#include "ovdb/values.h"

namespace ovdb {

// Type codes of our own that the dialects set on columns: currency columns and the small
// date-time columns that are read as timestamps.
inline constexpr SQLSMALLINT SqlType_Currency = 1993;
inline constexpr SQLSMALLINT SqlType_SmallDateTime = 1995;

// SQL Server's and Sybase's drivers describe the money types as DECIMAL; only the type's name tells
// them apart.
bool IsMoneyTypeName(std::u16string_view typeName);

// What the column description knows of a column or a procedure parameter.
struct ColumnFacts {
  SQLSMALLINT sqlType = SQL_UNKNOWN_TYPE;
  SQLSMALLINT cType = SQL_C_DEFAULT;
  uint64_t columnSize = 0;
  uint32_t precision = 0;
  bool isUnsigned = false;
  // The query's option to read 64-bit integers as doubles.
  bool keepBigIntAsDouble = false;
};

uint32_t HostTypeFromSqlType(const ColumnFacts& column);
uint32_t HostTypeFromCType(const ColumnFacts& column);

// Embedded by value in every server and rowset handle; a dialect may replace a mapping.
class OVConvertor {
 public:
  // The bytes the host reserves for one value of the column (nBytesInField).
  virtual uint32_t GetBindBufferSize(SQLSMALLINT sqlType, uint64_t columnSize) const;
  virtual uint32_t GetDecimalDigits(SQLSMALLINT sqlType, uint32_t precision) const;
  virtual uint32_t GetTableTypeCode(std::u16string_view tableType) const;
  virtual uint32_t GetStringKind(SQLSMALLINT sqlType) const;
  // The driver's capability bits as the host's DbGetInfo answer.
  virtual uint32_t RemapCapabilityFlags(uint32_t flags) const;
  // ODBC's COLUMN_TYPE of a procedure column as the host's direction.
  virtual uint32_t GetParameterDirection(SQLSMALLINT parameterKind) const;
  virtual ~OVConvertor() = default;

  // The result code of an internal failure whose text has that string-table id.
  DbResult ErrorCodeForMessageId(uint32_t messageId) const;

  // The value in the memory form of the parameter's C type where that differs from the host's
  // form (a double for a decimal, a timestamp structure for a date or time); empty when the value
  // is bound as it is. Throws the parameter conversion failure for a day that names no date and a
  // DECIMAL that the conversions refuse.
  std::vector<std::byte> ConvertParameterValue(const TypedValue& value, const ColumnFacts& column) const;
};

}  // namespace ovdb
