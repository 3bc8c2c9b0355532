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

#include "dbdll/odbc/api/column.h"
#include "dbdll/odbc/api/value_reading.h"

namespace ovdb {

// The types delivered as a DbDateTime, the dialects' small date-time among them.
bool IsDateOrTimeType(SQLSMALLINT sqlType);

// The bytes a buffer of the driver's or the host's own must hold for the column's value: the larger
// of the column's bind size and what the conversion writes (a DECIMAL's 16 bytes for a numeric bound
// in 8, 4 bytes for a small integer bound in 1 or 2).
uint32_t RequiredValueSize(const CColumn& column);

// The routine that delivers a value of that SQL type from a buffer of that C type.
FieldConverter ChooseFieldConverter(SQLSMALLINT sqlType, SQLSMALLINT cType);

// The column's reading facts for its current C type and bind size; hostType is the dialect's.
ValueReading WorkOutValueReading(const CColumn& column, uint32_t hostType, bool isLong);

// Whether the column's current value is NULL. A non-character value of length 0 counts as NULL too;
// an empty text does not.
inline bool IsNullValue(const ValueReading& reading, const CData& data) {
  return data.lengthIndicator == SQL_NULL_DATA || (data.lengthIndicator == 0 && reading.emptyIsNull);
}

// The trace line of a value read: the value as text (texts as they are, anything else converted for
// display), the column and how it was read. Nothing when the value has no display text.
std::optional<std::u16string> FieldValueTraceLine(const CColumn& column, const void* value, uint32_t type);

}  // namespace ovdb
