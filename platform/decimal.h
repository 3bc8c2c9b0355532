// Conversions of exact decimals and currency amounts. Windows uses OLE Automation; Linux exact
// integer arithmetic of our own that gives the same answers. Texts use "." and no grouping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ovdb/values.h"

namespace ovdb::platform {

// Each answers nothing when the value cannot be represented in the target.
std::optional<DbDecimal> DecimalFromDouble(double value);
std::optional<DbDecimal> DecimalFromText(std::u16string_view text);
std::optional<DbCurrency> CurrencyFromText(std::u16string_view text);
std::optional<double> DecimalToDouble(const DbDecimal& value);
std::optional<DbCurrency> DecimalToCurrency(const DbDecimal& value);
// The integer part, rounded toward negative infinity; nothing outside the signed 64-bit range.
std::optional<int64_t> DecimalFloorToInt64(const DbDecimal& value);

// The value's text, as OLE Automation writes it: "-12.3456", "0.5", "100".
std::u16string DecimalToText(const DbDecimal& value);
std::u16string CurrencyToText(DbCurrency value);

}  // namespace ovdb::platform
