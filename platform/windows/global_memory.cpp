#include "platform/global_memory.h"

#include <windows.h>

namespace ovdb::platform {

// Movable, zero-filled and shareable, as the host expects of a blob's block.
constexpr UINT kBlobFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;

GlobalHandle AllocateGlobalMemory(std::size_t bytes) {
  return GlobalAlloc(kBlobFlags, bytes);
}

GlobalHandle AllocateGlobalMemoryForOverwrite(std::size_t bytes) {
  return GlobalAlloc(kBlobFlags & ~UINT{GMEM_ZEROINIT}, bytes);
}

std::size_t GlobalMemorySize(GlobalHandle block) {
  return block ? GlobalSize(block) : 0;
}

void* LockGlobalMemory(GlobalHandle block) {
  return block ? GlobalLock(block) : nullptr;
}

void UnlockGlobalMemory(GlobalHandle block) {
  if (block) GlobalUnlock(block);
}

void FreeGlobalMemory(GlobalHandle block) {
  if (block) GlobalFree(block);
}

}  // namespace ovdb::platform
