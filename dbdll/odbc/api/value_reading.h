// What reading a column's values needs: where a converted value goes, how the conversion ended, and
// the column's reading facts, worked out once when the column is bound or first read so that a row
// of many values asks no dialect and scans no type table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dbdll/odbc/api/odbc_headers.h"
#include "ovdb/codes.h"

namespace ovdb {

class CColumn;
class CData;

// The memory that receives a value: the host's buffer or one the driver allocated for it.
struct FieldTarget {
  std::byte* buffer = nullptr;
  uint32_t size = 0;
  // The host bound this buffer to the column: numbers arrive as doubles times 100.
  bool boundToHost = false;
};

enum class FieldConversion {
  Delivered,
  // The value does not fit the host's type (a NUMERIC beyond the DECIMAL's range, an amount beyond
  // the currency's): the host receives it as NULL.
  NotRepresentable,
  // The buffer holds a form that the column's type cannot be delivered from.
  Unsupported,
};

// Writes the value of a column that is not long into the target. type holds the column's host value
// type on entry and the type of what was written on return.
using FieldConverter = FieldConversion (*)(const CColumn& column, const CData& data,
                                           const FieldTarget& target, uint32_t& type);

struct ValueReading {
  // The C type and bind size that the rest was worked out for; a column read with another one
  // has its facts worked out again.
  SQLSMALLINT cType = 0;
  uint32_t bindSize = 0;
  bool ready = false;
  // The dialect's host value type of the column.
  uint32_t hostType = DbValueType_Unset;
  bool isLong = false;
  // A value of length 0 is NULL, except in a character column, where it is an empty text.
  bool emptyIsNull = false;
  // The bytes that memory of the driver's or an unbound buffer of the host's must hold.
  uint32_t requiredSize = 0;
  // The declared width of a character column in characters; 0 where the column has none.
  uint32_t widthInCharacters = 0;
  // A value beyond the buffer is read again whole (binary values, text of no known width, exact
  // numbers read as text); the buffer holds this many bytes of a value besides a terminator.
  bool readsWholeBeyondBuffer = false;
  uint32_t usableBytes = 0;
  FieldConverter convert = nullptr;

  bool WorkedOutFor(SQLSMALLINT columnCType, uint32_t columnBindSize) const {
    return ready && cType == columnCType && bindSize == columnBindSize;
  }
};

}  // namespace ovdb
