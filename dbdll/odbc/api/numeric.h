// Exact numbers read as SQL_C_NUMERIC (up to 38 digits in 128 bits) into the host's DECIMAL, whose
// magnitude has 96 bits and whose scale is at most 28.
#pragma once

#include <optional>
#include <string_view>

#include "dbdll/odbc/api/odbc_headers.h"
#include "ovdb/values.h"

namespace ovdb {

// Drops fractional digits (truncating) where the value needs it to fit; nothing when even the whole
// number does not fit 96 bits, which the field reader shows as NULL.
std::optional<DbDecimal> NumericToDecimal(const SQL_NUMERIC_STRUCT& numeric);

// The exact value of a number's text as the drivers write it (an optional sign, digits, a point, an
// optional exponent), with fractional digits dropped where the DECIMAL needs it; nothing for a text
// that is no number (NaN among them) or whose whole part does not fit.
std::optional<DbDecimal> DecimalFromNumberText(std::u16string_view text);

// The double nearest to a number's text times 100; nothing for a text that is no finite number.
std::optional<double> HundredfoldFromNumberText(std::u16string_view text);

// Brings the magnitude within 96 bits and the scale within 0 to 28, dividing by 10 while there are
// fractional digits to drop and multiplying a negative scale out. Answers false when it cannot.
bool ReduceNumeric(SQL_NUMERIC_STRUCT& numeric);

// -1, 0 or 1 as the first magnitude is smaller than, equal to or larger than the second.
int CompareMagnitude(const SQL_NUMERIC_STRUCT& first, const SQL_NUMERIC_STRUCT& second);

// The magnitude divided by 10, the remainder dropped; precision and scale one less.
void DivideMagnitudeBy10(SQL_NUMERIC_STRUCT& numeric);

}  // namespace ovdb
