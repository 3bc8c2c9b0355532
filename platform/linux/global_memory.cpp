#include "platform/global_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ovdb::platform {
namespace {

// The block begins with its byte count; the bytes follow. The host frees the block with free.
using ByteCount = uint64_t;
constexpr std::size_t kHeaderSize = sizeof(ByteCount);

// The block with its byte count written; zero-filled or left as malloc gives it.
GlobalHandle NewBlock(std::size_t bytes, bool zeroed) {
  if (bytes > std::numeric_limits<std::size_t>::max() - kHeaderSize) return nullptr;
  void* block = zeroed ? std::calloc(1, kHeaderSize + bytes) : std::malloc(kHeaderSize + bytes);
  if (!block) return nullptr;
  const ByteCount count = bytes;
  std::memcpy(block, &count, sizeof count);
  return block;
}

}  // namespace

GlobalHandle AllocateGlobalMemory(std::size_t bytes) {
  return NewBlock(bytes, true);
}

GlobalHandle AllocateGlobalMemoryForOverwrite(std::size_t bytes) {
  return NewBlock(bytes, false);
}

std::size_t GlobalMemorySize(GlobalHandle block) {
  if (!block) return 0;
  ByteCount count = 0;
  std::memcpy(&count, block, sizeof count);
  return static_cast<std::size_t>(count);
}

void* LockGlobalMemory(GlobalHandle block) {
  return block ? static_cast<unsigned char*>(block) + kHeaderSize : nullptr;
}

// The block never moves, so there is nothing to unlock.
void UnlockGlobalMemory(GlobalHandle) {}

void FreeGlobalMemory(GlobalHandle block) {
  std::free(block);
}

}  // namespace ovdb::platform
