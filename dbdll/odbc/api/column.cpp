#include "dbdll/odbc/api/column.h"

#include <cstring>
#include <limits>
#include <new>
#include <optional>

namespace ovdb {
namespace {

constexpr uint32_t kTimestampBytes = 16;
constexpr uint32_t kDoubleBytes = 8;
// Text whose column size is unknown or too large is read through a buffer of this size, and cut.
constexpr uint32_t kUnknownTextBytes = 65536;
constexpr uint64_t kLargestTextChars = 65535;
// Long text columns up to this size are read in one piece; beyond it (and for long binary columns)
// the buffer holds a single byte, since the value is read in pieces.
constexpr uint64_t kLargestLongTextChars = 32766;
constexpr uint32_t kPieceReadBytes = 1;
constexpr uint32_t kGuidTextBytes = 74;

// Two bytes a character and a terminator.
uint32_t WideTextBytes(uint64_t characters) {
  return static_cast<uint32_t>(2 * characters + 2);
}

// A binary value arrives as hexadecimal text: two characters of two bytes each for every byte. An
// unknown size, or one whose buffer size SQLBindCol could not be given as a signed 32-bit length, is
// read like text of unknown size.
uint32_t HexadecimalTextBytes(uint64_t columnSize) {
  if (columnSize == 0 || columnSize > (uint64_t{std::numeric_limits<int32_t>::max()} - 2) / 4)
    return kUnknownTextBytes;
  return static_cast<uint32_t>(4 * columnSize + 2);
}

struct Binding {
  SQLSMALLINT cType;
  uint32_t bindSize;
};

Binding IntegerBinding(SQLSMALLINT signedType, SQLSMALLINT unsignedType, bool isUnsigned, uint32_t bytes) {
  return {isUnsigned ? unsignedType : signedType, bytes};
}

// Dates and times arrive as timestamps, in the ODBC 3 form for the types that ODBC 3 brought.
std::optional<Binding> DateTimeBinding(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SqlType_SmallDateTime:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      return Binding{SQL_C_TYPE_TIMESTAMP, kTimestampBytes};
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
      return Binding{SQL_C_TIMESTAMP, kTimestampBytes};
    default:
      return std::nullopt;
  }
}

// Integers in their own width and sign; exact and approximate numbers as doubles.
std::optional<Binding> NumberBinding(const CColumn& column) {
  switch (column.sqlType) {
    case SqlType_Currency:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      return Binding{SQL_C_DOUBLE, kDoubleBytes};
    case SQL_INTEGER:
      return IntegerBinding(SQL_C_LONG, SQL_C_ULONG, column.isUnsigned, 4);
    case SQL_SMALLINT:
      return IntegerBinding(SQL_C_SSHORT, SQL_C_USHORT, column.isUnsigned, 2);
    case SQL_TINYINT:
      return IntegerBinding(SQL_C_STINYINT, SQL_C_UTINYINT, column.isUnsigned, 1);
    case SQL_BIGINT:
      // ODBC 2 drivers know no 64-bit C type.
      if (column.driverOdbcMajor < 3 || column.keepBigIntAsDouble) return Binding{SQL_C_DOUBLE, kDoubleBytes};
      return IntegerBinding(SQL_C_SBIGINT, SQL_C_UBIGINT, column.isUnsigned, 8);
    case SQL_BIT:
      return Binding{SQL_C_BIT, 1};
    default:
      return std::nullopt;
  }
}

// Everything else is read as wide text, long values in pieces.
Binding TextBinding(SQLSMALLINT sqlType, uint64_t columnSize) {
  switch (sqlType) {
    case SQL_BINARY:
    case SQL_VARBINARY:
      return {SQL_C_WCHAR, HexadecimalTextBytes(columnSize)};
    case SQL_LONGVARBINARY:
      return {SQL_C_BINARY, kPieceReadBytes};
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return {SQL_C_WCHAR, (columnSize >= 1 && columnSize <= kLargestLongTextChars)
                               ? WideTextBytes(columnSize)
                               : kPieceReadBytes};
    case SQL_GUID:
      return {SQL_C_WCHAR, kGuidTextBytes};
    default:
      return {SQL_C_WCHAR, (columnSize >= 1 && columnSize <= kLargestTextChars) ? WideTextBytes(columnSize)
                                                                                : kUnknownTextBytes};
  }
}

Binding DefaultBinding(const CColumn& column) {
  if (const std::optional<Binding> binding = DateTimeBinding(column.sqlType)) return *binding;
  if (const std::optional<Binding> binding = NumberBinding(column)) return *binding;
  return TextBinding(column.sqlType, column.columnSize);
}

}  // namespace

void CColumn::SetDefaultBindType() {
  const Binding binding = DefaultBinding(*this);
  cType = binding.cType;
  bindSize = binding.bindSize;
}

ColumnFacts CColumn::Facts() const {
  ColumnFacts facts;
  facts.sqlType = sqlType;
  facts.cType = cType;
  facts.columnSize = columnSize;
  facts.precision = precision;
  facts.isUnsigned = isUnsigned;
  facts.keepBigIntAsDouble = keepBigIntAsDouble;
  return facts;
}

bool CData::Allocate(uint64_t size) {
  Free();
  if (size == 0) return false;
  buffer_ = std::make_unique<std::byte[]>(size);  // value-initialised: zero-filled
  size_ = size;
  return true;
}

void CData::Free() noexcept {
  buffer_.reset();
  size_ = 0;
}

bool CData::Reuse(uint64_t size) {
  if (!buffer_ || size_ != size) return Allocate(size);
  std::memset(buffer_.get(), 0, size_);
  return true;
}

}  // namespace ovdb
