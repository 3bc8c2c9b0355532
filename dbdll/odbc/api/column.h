// A column of a result set, a table column or a procedure parameter as the driver describes it, and
// the buffer into which a column's value is bound or read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/odbc/api/type_mapping.h"
#include "dbdll/odbc/api/value_reading.h"
#include "ovdb/base.h"

namespace ovdb {

// The buffer of a text column of that declared width. A width counts characters, and a character
// beyond the BMP takes two UTF-16 units: four bytes a character and the terminator.
uint32_t TextBytesForWidth(uint64_t characters);

// The host's text of a long value: a NUL-terminated array that DbFreeFieldValue releases.
using HostText = std::unique_ptr<DbChar[]>;

class CColumn {
 public:
  CColumn() = default;
  CColumn(const CColumn&) = default;
  CColumn& operator=(const CColumn&) = default;
  CColumn(CColumn&&) noexcept = default;
  CColumn& operator=(CColumn&&) noexcept = default;
  virtual ~CColumn() = default;

  // The C type and buffer size that the SQL type asks for, when the dialect has no rule of its own:
  // dates and times as timestamps, numbers as doubles, binary as hexadecimal text, long columns with
  // a 1-byte buffer since they are read in pieces.
  void SetDefaultBindType();
  // What the type mapping needs to know of the column.
  ColumnFacts Facts() const;

  std::u16string name;
  SQLSMALLINT nameLength = 0;
  // An ODBC SQL type, or SqlType_Currency / SqlType_SmallDateTime set by a dialect.
  SQLSMALLINT sqlType = 0;
  std::u16string typeName;
  uint64_t columnSize = 0;
  // SQL_DESC_PRECISION, read only when the dialect asks for it.
  uint32_t precision = 0;
  SQLSMALLINT decimalDigits = 0;
  SQLSMALLINT nullable = 0;
  std::u16string remarks;
  SQLSMALLINT cType = 0;
  uint32_t bindSize = 0;
  bool isUnsigned = false;
  // COLUMN_TYPE of a procedure parameter in the catalog.
  SQLSMALLINT columnKind = 0;
  // 1 for the first column.
  SQLSMALLINT ordinal = 0;
  // The length/indicator word of a bound parameter.
  SQLLEN lengthIndicator = 0;
  bool keepBigIntAsDouble = false;
  // The value reaches the host's buffer at each fetch: written there by the driver (boundDirectly)
  // or converted into it when the host reads the record.
  bool boundToHost = false;
  bool boundDirectly = false;
  // The driver writes each record's value into the column's own buffer, which a read of the column
  // with SQLGetData must then leave where it is.
  bool boundToOwnBuffer = false;
  void* hostBuffer = nullptr;
  uint32_t hostBufferSize = 0;
  uint32_t driverOdbcMajor = 3;
  // Set by the rowset when it binds or reads the column.
  ValueReading reading;
};

// The bytes of one column's value and the length/indicator word the driver writes. The driver keeps
// the addresses of both while the column is bound, so a CData never moves once bound: the rowset
// sizes its vector of them once, before binding.
class CData {
 public:
  CData() = default;
  CData(const CData&) = delete;
  CData& operator=(const CData&) = delete;
  CData(CData&&) noexcept = default;
  CData& operator=(CData&&) noexcept = default;
  virtual ~CData() = default;

  // Releases any buffer and allocates size zero-filled bytes. False for a size of 0, leaving no
  // buffer. Running out of memory throws std::bad_alloc. The length word is left alone.
  bool Allocate(uint64_t size);
  void Free() noexcept;
  // Keeps the buffer, zero-filled again, when it has that size already; allocates it otherwise. This
  // is how an unbound column reads row after row without allocating.
  bool Reuse(uint64_t size);

  std::byte* Buffer() const { return buffer_.get(); }
  uint64_t Size() const { return size_; }

  // A value that did not fit the buffer, read again whole for the current row. Texts keep their
  // terminator. The buffer stays where the driver writes the next row.
  void HoldWhole(std::vector<std::byte> bytes) {
    whole_ = std::move(bytes);
    holdsWhole_ = true;
  }
  void DropWhole() noexcept { holdsWhole_ = false; }
  bool HoldsWhole() const { return holdsWhole_; }
  // The value's bytes, in the whole value where there is one.
  const std::byte* ValueBytes() const { return holdsWhole_ ? whole_.data() : buffer_.get(); }
  uint64_t ValueCapacity() const { return holdsWhole_ ? whole_.size() : size_; }

  SQLLEN lengthIndicator = 0;
  // The fetch whose value an unbound column's buffer holds, so that a second read of the same row
  // takes it from there; 0 for none.
  uint64_t readAtFetch = 0;

 private:
  std::unique_ptr<std::byte[]> buffer_;
  uint64_t size_ = 0;
  std::vector<std::byte> whole_;
  bool holdsWhole_ = false;
};

}  // namespace ovdb
