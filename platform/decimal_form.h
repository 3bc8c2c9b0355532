// What makes a DECIMAL one that the conversions accept, shared by both systems' implementations.
#pragma once

#include <cstdint>

#include "ovdb/values.h"

namespace ovdb::platform {

inline constexpr uint8_t kMaxDecimalScale = 28;

// OLE Automation refuses a scale above 28 and any sign byte but 0 and 128; the host's first word is
// not checked, since OLE ignores it too.
inline bool IsWellFormedDecimal(const DbDecimal& value) {
  return value.scale <= kMaxDecimalScale && (value.sign == 0 || value.sign == DbDecimal_Negative);
}

}  // namespace ovdb::platform
