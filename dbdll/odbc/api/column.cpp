#include "dbdll/odbc/api/column.h"

#include <cstring>
#include <limits>
#include <new>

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

}  // namespace

void CColumn::SetDefaultBindType() {
  Binding binding{SQL_C_WCHAR, kUnknownTextBytes};
  switch (sqlType) {
    case SqlType_SmallDateTime:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      binding = {SQL_C_TYPE_TIMESTAMP, kTimestampBytes};
      break;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
      binding = {SQL_C_TIMESTAMP, kTimestampBytes};
      break;
    case SqlType_Currency:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      binding = {SQL_C_DOUBLE, kDoubleBytes};
      break;
    case SQL_INTEGER:
      binding = IntegerBinding(SQL_C_LONG, SQL_C_ULONG, isUnsigned, 4);
      break;
    case SQL_SMALLINT:
      binding = IntegerBinding(SQL_C_SSHORT, SQL_C_USHORT, isUnsigned, 2);
      break;
    case SQL_TINYINT:
      binding = IntegerBinding(SQL_C_STINYINT, SQL_C_UTINYINT, isUnsigned, 1);
      break;
    case SQL_BIGINT:
      // ODBC 2 drivers know no 64-bit C type.
      binding = (driverOdbcMajor < 3 || keepBigIntAsDouble)
                    ? Binding{SQL_C_DOUBLE, kDoubleBytes}
                    : IntegerBinding(SQL_C_SBIGINT, SQL_C_UBIGINT, isUnsigned, 8);
      break;
    case SQL_BIT:
      binding = {SQL_C_BIT, 1};
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
      binding = {SQL_C_WCHAR, HexadecimalTextBytes(columnSize)};
      break;
    case SQL_LONGVARBINARY:
      binding = {SQL_C_BINARY, kPieceReadBytes};
      break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      binding = {SQL_C_WCHAR, (columnSize >= 1 && columnSize <= kLargestLongTextChars)
                                  ? WideTextBytes(columnSize)
                                  : kPieceReadBytes};
      break;
    case SQL_GUID:
      binding = {SQL_C_WCHAR, kGuidTextBytes};
      break;
    default:
      if (columnSize >= 1 && columnSize <= kLargestTextChars) binding.bindSize = WideTextBytes(columnSize);
      break;
  }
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
