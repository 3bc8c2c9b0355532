// Memory handed to the host: texts and value buffers are arrays of the driver's allocation, which
// the host gives back through DbFreeString (or DbFreeFieldValue). Every such array comes from here.
#pragma once

#include <cstddef>
#include <string_view>

#include "ovdb/base.h"

namespace ovdb {

// An uninitialised array of that many bytes; throws std::bad_alloc when memory runs out.
void* AllocateHostArray(std::size_t bytes);
// The same, filled with zero bytes.
void* AllocateZeroedHostArray(std::size_t bytes);
// Releases an array made above; null is accepted.
void FreeHostArray(void* array) noexcept;

// A new NUL-terminated copy (length + 1 characters); null for null.
DbChar* DuplicateString(const DbChar* text);
DbChar* DuplicateString(std::u16string_view text);

}  // namespace ovdb
