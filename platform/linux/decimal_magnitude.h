// The 96-bit magnitude of a DECIMAL in a 128-bit integer, with the digit work the conversions need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ovdb/values.h"

namespace ovdb::platform {

__extension__ typedef unsigned __int128 Magnitude;

inline constexpr Magnitude kMagnitudeLimit = Magnitude{1} << 96;  // the first magnitude that does not fit

inline Magnitude MagnitudeOf(const DbDecimal& value) {
  return (Magnitude{value.high} << 64) | value.low;
}

inline Magnitude PowerOfTen(int exponent) {
  Magnitude power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// A well-formed decimal; a zero keeps its sign only when the caller allows it.
DbDecimal MakeDecimal(bool negative, Magnitude magnitude, int scale);

// The value of at most 38 decimal digits; nothing when there are more.
std::optional<Magnitude> MagnitudeFromDigits(std::string_view digits);

std::string DigitsOf(Magnitude magnitude);

}  // namespace ovdb::platform
