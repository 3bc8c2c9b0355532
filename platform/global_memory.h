// Global-memory blocks: how blob values travel between the host and the driver. On Windows they are
// movable, zero-initialised, shareable GlobalAlloc blocks; on Linux one malloc block that holds a
// 64-bit byte count followed by the bytes, released by the host with free.
#pragma once

#include <cstddef>

namespace ovdb::platform {

using GlobalHandle = void*;

// A new zero-filled block of that many bytes, or null when memory runs out.
GlobalHandle AllocateGlobalMemory(std::size_t bytes);
// The same without the zeros, for a caller that writes every byte before the block leaves it.
GlobalHandle AllocateGlobalMemoryForOverwrite(std::size_t bytes);

// The block's size in bytes (0 for null).
std::size_t GlobalMemorySize(GlobalHandle block);

// The block's bytes while locked (null for null or on failure); balance with UnlockGlobalMemory.
void* LockGlobalMemory(GlobalHandle block);
void UnlockGlobalMemory(GlobalHandle block);

void FreeGlobalMemory(GlobalHandle block);

}  // namespace ovdb::platform
