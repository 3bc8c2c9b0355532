// The conversion of a column's value, as the driver left it in the column's buffer, into the host's
// value: integers widened to 32 bits, exact numbers as the host's DECIMAL, dates and times as
// DbDateTime, everything else as text. Numbers delivered into a buffer that the host bound for
// conversion are doubles holding the value times 100, the host's convention for such buffers.
//
// The form of the buffer is decided by the C type the column was read with, never by what the
// column's SQL type or the dialect would choose today.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbdll/odbc/api/column.h"
#include "dbdll/odbc/api/value_reading.h"

namespace ovdb {

// The types delivered as a DbDateTime, the dialects' small date-time among them.
bool IsDateOrTimeType(SQLSMALLINT sqlType);

// The bytes a buffer of the driver's or the host's own must hold for the column's value: the larger
// of the column's bind size and what the conversion writes (a DECIMAL's 16 bytes for a numeric bound
// in 8, 4 bytes for a small integer bound in 1 or 2).
uint32_t RequiredValueSize(const CColumn& column);
// The same for the value the column holds now, which may be a whole value beyond its buffer.
uint64_t RequiredWholeValueSize(const CColumn& column, const CData& data);
inline uint64_t RequiredValueSize(const CColumn& column, const CData& data) {
  return data.HoldsWhole() ? RequiredWholeValueSize(column, data) : column.reading.requiredSize;
}

// The buffer that a binary value of that many bytes needs as hexadecimal text with its terminator.
uint64_t HexadecimalTextBytes(uint64_t bytes);

// The units of a text that reach a target with room for roomUnits besides the terminator: no more
// than the declared width in characters (0: no width), and never half a character, where the
// target cuts it or where the driver cut it at the end of its buffer.
std::size_t DeliveredTextUnits(std::u16string_view text, uint32_t widthInCharacters, std::size_t roomUnits,
                               bool cutByDriver);

// The routine that delivers a value of that SQL type from a buffer of that C type.
FieldConverter ChooseFieldConverter(SQLSMALLINT sqlType, SQLSMALLINT cType);
// Whether the routine for that SQL type and C type converts without allocating, and so throws
// nothing: all but those of exact numbers and amounts not read as doubles, which may write or read a
// number's text in memory of their own.
bool ConvertsWithoutAllocating(SQLSMALLINT sqlType, SQLSMALLINT cType);

// The column's reading facts for its current C type and bind size; hostType is the dialect's.
ValueReading WorkOutValueReading(const CColumn& column, uint32_t hostType, bool isLong);

// Whether the column's current value is NULL. A non-character value of length 0 counts as NULL too;
// an empty text does not.
inline bool IsNullValue(const ValueReading& reading, const CData& data) {
  return data.lengthIndicator == SQL_NULL_DATA || (data.lengthIndicator == 0 && reading.emptyIsNull);
}

// The driver did not write the whole value into the buffer, which holds usableBytes of a value: it
// told a length beyond them, or none.
inline bool IsCutByDriver(const CData& data, uint32_t usableBytes) {
  return !data.HoldsWhole() &&
         (data.lengthIndicator == SQL_NO_TOTAL ||
          (data.lengthIndicator > 0 && static_cast<uint64_t>(data.lengthIndicator) > usableBytes));
}

// A value cut so of a column whose values are read again whole.
inline bool IsValueBeyondBuffer(const ValueReading& reading, const CData& data) {
  return reading.readsWholeBeyondBuffer && IsCutByDriver(data, reading.usableBytes);
}

// The trace line of a value read: the value as text (texts as they are, anything else converted for
// display), the column and how it was read. Nothing when the value has no display text.
std::optional<std::u16string> FieldValueTraceLine(const CColumn& column, const void* value, uint32_t type);

}  // namespace ovdb
