// Host values of any type as bytes, for tables of conversion cases.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ovdb/codes.h"
#include "ovdb/values.h"

namespace ovdb::testing_values {

struct Value {
  uint32_t type = DbValueType_Unset;
  std::vector<std::byte> bytes;
  const void* data() const { return bytes.data(); }
};

template <typename Number>
Value Of(uint32_t type, Number number) {
  Value value{type, std::vector<std::byte>(sizeof(Number))};
  std::memcpy(value.bytes.data(), &number, sizeof(Number));
  return value;
}

inline Value Text(std::u16string_view text, uint32_t type = DbValueType_String) {
  Value value{type, std::vector<std::byte>((text.size() + 1) * sizeof(char16_t))};
  std::memcpy(value.bytes.data(), text.data(), text.size() * sizeof(char16_t));
  return value;
}

inline Value Calendar(uint32_t type, int32_t julianDay, int32_t secondsOfDay, uint32_t nanoseconds = 0) {
  return Of(type, DbDateTime{julianDay, secondsOfDay, nanoseconds});
}

inline Value Decimal(uint8_t scale, bool negative, uint32_t high, uint64_t low) {
  return Of(DbValueType_Decimal,
            DbDecimal{DbDecimal_Signature, scale, static_cast<uint8_t>(negative ? DbDecimal_Negative : 0),
                      high, low});
}

}  // namespace ovdb::testing_values
