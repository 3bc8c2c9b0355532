// Conversions of exact decimals and currency amounts. Windows uses OLE Automation; Linux exact
// integer arithmetic of our own that gives the same answers. The texts are those of the en-US
// locale: written with "." and without grouping or trailing zeros; read with blanks around the
// number, a sign before or after it or parentheses around it, "$", "," grouping and an exponent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ovdb/values.h"

namespace ovdb::platform {

// Each answers nothing when the value cannot be represented in the target, and the conversions of
// a DECIMAL when its scale is above 28 or its sign byte neither 0 nor 128.
// A double keeps at most the digits its mantissa holds (0.1 stays 0.1).
std::optional<DbDecimal> DecimalFromDouble(double value);
// Exact: a text with more than 28 places or beyond 96 bits answers nothing.
std::optional<DbDecimal> DecimalFromString(std::u16string_view text);
// Rounded to four places, half away from zero.
std::optional<DbCurrency> CurrencyFromText(std::u16string_view text);
std::optional<double> DecimalToDouble(const DbDecimal& value);
// Rounded to four places, half away from zero.
std::optional<DbCurrency> DecimalToCurrency(const DbDecimal& value);
// The integer part, rounded toward negative infinity; nothing outside the signed 64-bit range.
std::optional<int64_t> DecimalFloorToInt64(const DbDecimal& value);

// The value's text, as OLE Automation writes it: "-12.3456", "0.5", "100"; empty for a DECIMAL
// that OLE refuses.
std::u16string DecimalToText(const DbDecimal& value);
std::u16string CurrencyToText(DbCurrency value);

}  // namespace ovdb::platform
