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

namespace ovdb {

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

// Whether the column's current value is NULL. A non-character value of length 0 counts as NULL too;
// an empty text does not.
bool IsNullValue(const CColumn& column, const CData& data);

// The bytes a buffer of the driver's or the host's own must hold for the column's value: the larger
// of the column's bind size and what the conversion writes (a DECIMAL's 16 bytes for a numeric bound
// in 8, 4 bytes for a small integer bound in 1 or 2).
uint32_t RequiredValueSize(const CColumn& column);

// Writes the value of a column that is not long into the target. type holds the column's host value
// type on entry and the type of what was written on return.
FieldConversion ConvertFieldValue(const CColumn& column, const CData& data, const FieldTarget& target,
                                  uint32_t& type);

// The trace line of a value read: the value as text (texts as they are, anything else converted for
// display), the column and how it was read. Nothing when the value has no display text.
std::optional<std::u16string> FieldValueTraceLine(const CColumn& column, const void* value, uint32_t type);

}  // namespace ovdb
