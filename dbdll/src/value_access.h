// Reading and writing single host values in their memory form, for the files that implement the
// value operations. Values come from the host unaligned, so they are copied byte by byte.
#pragma once

#include <cstdint>
#include <cstring>

#include "ovdb/codes.h"

namespace ovdb {

// Memos are texts in every operation on values.
inline bool IsTextType(uint32_t type) {
  return type == DbValueType_String || type == DbValueType_Memo;
}

template <typename Value>
Value ReadValue(const void* source) {
  Value value;
  std::memcpy(&value, source, sizeof(Value));
  return value;
}

template <typename Value>
void WriteValue(void* destination, Value value) {
  std::memcpy(destination, &value, sizeof(Value));
}

}  // namespace ovdb
