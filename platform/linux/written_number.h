// Numbers as people write them, read the way OLE Automation reads them in the en-US locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovdb::platform {

// The value is digits * 10^exponent. The digits carry no leading zeros and are empty for zero;
// writtenScale is the number of places written after the point, less the exponent.
struct WrittenNumber {
  bool negative = false;
  std::string digits;
  int64_t exponent = 0;
  int64_t writtenScale = 0;
};

// Accepts blanks around the number, a sign before or after it, parentheses for a negative amount,
// one "$", "," between the digits of the whole part, a "." and an exponent ("1.5e-3").
std::optional<WrittenNumber> ParseWrittenNumber(std::u16string_view text);

}  // namespace ovdb::platform
