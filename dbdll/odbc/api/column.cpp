#include "dbdll/odbc/api/column.h"

#include <cstring>
#include <limits>
#include <new>
#include <optional>

namespace ovdb {
namespace {

constexpr uint32_t kTimestampBytes = 16;
constexpr uint32_t kDoubleBytes = 8;
// Text and binary values whose column size is unknown or too large are read through a buffer of
// this size; a value beyond it is read again whole.
constexpr uint32_t kUnknownSizeBytes = 65536;
constexpr uint64_t kLargestTextChars = 65535;
constexpr uint64_t kLargestBinaryBytes = 1u << 20;
// Long text columns up to this size are read in one piece; beyond it (and for long binary columns)
// the buffer holds a single byte, since the value is read in pieces.
constexpr uint64_t kLargestLongTextChars = 32766;
constexpr uint32_t kPieceReadBytes = 1;
constexpr uint32_t kGuidTextBytes = 74;
// A time's text: a sign, hours of up to four digits, minutes, seconds and nine fractional digits.
constexpr uint64_t kTimeTextChars = 24;
// A double holds every number of this many digits exactly; exact numbers with more are read as text.
constexpr uint64_t kDigitsOfADouble = 15;
// Besides the digits, the text of an exact number has room for a sign, a point and a leading zero.
constexpr uint64_t kNumberTextExtraChars = 3;
// An exact number whose driver gives no precision is read with room for the most digits ODBC knows.
constexpr uint64_t kLargestNumberDigits = 38;

// Two bytes a unit and the terminator, for text whose characters all lie within the BMP.
uint32_t NarrowTextBytes(uint64_t units) {
  return static_cast<uint32_t>(2 * units + 2);
}

struct Binding {
  SQLSMALLINT cType;
  uint32_t bindSize;
};

Binding IntegerBinding(SQLSMALLINT signedType, SQLSMALLINT unsignedType, bool isUnsigned, uint32_t bytes) {
  return {isUnsigned ? unsignedType : signedType, bytes};
}

// Dates and timestamps arrive as timestamps, in the ODBC 3 form for the types that ODBC 3 brought.
// Times arrive as their text: MariaDB's TIME runs from -838 to 838 hours, and its driver writes such a
// time into a structure without its sign.
std::optional<Binding> DateTimeBinding(SQLSMALLINT sqlType) {
  switch (sqlType) {
    case SQL_TIME:
    case SQL_TYPE_TIME:
      return Binding{SQL_C_WCHAR, NarrowTextBytes(kTimeTextChars)};
    case SqlType_SmallDateTime:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
      return Binding{SQL_C_TYPE_TIMESTAMP, kTimestampBytes};
    case SQL_DATE:
    case SQL_TIMESTAMP:
      return Binding{SQL_C_TIMESTAMP, kTimestampBytes};
    default:
      return std::nullopt;
  }
}

// Integers in their own width and sign; exact and approximate numbers as doubles.
std::optional<Binding> NumberBinding(const CColumn& column) {
  switch (column.sqlType) {
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      // A double keeps 15 digits; beyond them the number's text keeps every digit.
      if (column.columnSize > kDigitsOfADouble || column.columnSize == 0) {
        const uint64_t digits = column.columnSize == 0 || column.columnSize > kLargestNumberDigits
                                    ? kLargestNumberDigits
                                    : column.columnSize;
        return Binding{SQL_C_WCHAR, NarrowTextBytes(digits + kNumberTextExtraChars)};
      }
      return Binding{SQL_C_DOUBLE, kDoubleBytes};
    case SqlType_Currency:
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
      // ODBC 2 drivers know no 64-bit C type. A query that keeps 64-bit integers as doubles still
      // reads them as integers: some drivers refuse a value that a double does not hold exactly.
      if (column.driverOdbcMajor < 3) return Binding{SQL_C_DOUBLE, kDoubleBytes};
      return IntegerBinding(SQL_C_SBIGINT, SQL_C_UBIGINT, column.isUnsigned, 8);
    case SQL_BIT:
      return Binding{SQL_C_BIT, 1};
    default:
      return std::nullopt;
  }
}

// Binary values are read as bytes and reach the host as hexadecimal text, which not every driver
// writes; everything else is read as wide text, long values in pieces.
Binding TextBinding(SQLSMALLINT sqlType, uint64_t columnSize) {
  switch (sqlType) {
    case SQL_BINARY:
    case SQL_VARBINARY:
      return {SQL_C_BINARY, (columnSize >= 1 && columnSize <= kLargestBinaryBytes)
                                ? static_cast<uint32_t>(columnSize)
                                : kUnknownSizeBytes};
    case SQL_LONGVARBINARY:
      return {SQL_C_BINARY, kPieceReadBytes};
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      return {SQL_C_WCHAR, (columnSize >= 1 && columnSize <= kLargestLongTextChars)
                               ? NarrowTextBytes(columnSize)
                               : kPieceReadBytes};
    case SQL_GUID:
      return {SQL_C_WCHAR, kGuidTextBytes};
    default:
      return {SQL_C_WCHAR, (columnSize >= 1 && columnSize <= kLargestTextChars)
                               ? TextBytesForWidth(columnSize)
                               : kUnknownSizeBytes};
  }
}

Binding DefaultBinding(const CColumn& column) {
  if (const std::optional<Binding> binding = DateTimeBinding(column.sqlType)) return *binding;
  if (const std::optional<Binding> binding = NumberBinding(column)) return *binding;
  return TextBinding(column.sqlType, column.columnSize);
}

}  // namespace

uint32_t TextBytesForWidth(uint64_t characters) {
  return static_cast<uint32_t>(4 * characters + 2);
}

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
  readAtFetch = 0;
  if (size == 0) return false;
  buffer_ = std::make_unique<std::byte[]>(size);  // value-initialised: zero-filled
  size_ = size;
  return true;
}

void CData::Free() noexcept {
  buffer_.reset();
  size_ = 0;
  holdsWhole_ = false;
}

bool CData::Reuse(uint64_t size) {
  if (!buffer_ || size_ != size) return Allocate(size);
  std::memset(buffer_.get(), 0, size_);
  return true;
}

}  // namespace ovdb
