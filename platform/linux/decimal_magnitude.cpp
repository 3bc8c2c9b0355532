/*
 * Converts between decimal digits, 128-bit magnitudes and the fields of a DECIMAL. Ranges are the
 * caller's to check, except for the digit count.
 */
#include "platform/linux/decimal_magnitude.h"

#include <algorithm>

namespace ovdb::platform {

DbDecimal MakeDecimal(bool negative, Magnitude magnitude, int scale) {
  DbDecimal value{};
  value.signature = DbDecimal_Signature;
  value.scale = static_cast<uint8_t>(scale);
  value.sign = negative ? DbDecimal_Negative : 0;
  // Bits from 96 up would be lost in this cast, so callers compare with kMagnitudeLimit first.
  value.high = static_cast<uint32_t>(magnitude >> 64);
  value.low = static_cast<uint64_t>(magnitude);
  return value;
}

std::optional<Magnitude> MagnitudeFromDigits(std::string_view digits) {
  // 38 nines still fit in 128 bits, 39 do not. Leading zeros count too.
  constexpr size_t kMaxDigits = 38;
  if (digits.size() > kMaxDigits) return std::nullopt;
  Magnitude value = 0;
  for (const char digit : digits) value = value * 10 + static_cast<unsigned>(digit - '0');
  return value;
}

std::string DigitsOf(Magnitude magnitude) {
  std::string digits;
  // Runs at least once, so zero gives "0".
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

}  // namespace ovdb::platform
