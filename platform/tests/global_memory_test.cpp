/*
 * Takes global memory through the cycle the other code relies on: allocate, lock to get a pointer,
 * write, unlock, free. A handle is not itself the address of the bytes, so they are reached
 * through a lock. One case passes null handles, and outside Windows another pins the exact layout
 * of the block.
 */
#include "platform/global_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ovdb::platform {
namespace {

TEST(GlobalMemory, HoldsZeroFilledBytesAcrossLocks) {
  constexpr std::size_t kBytes = 1000;
  GlobalHandle block = AllocateGlobalMemory(kBytes);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalMemorySize(block), kBytes);

  auto* bytes = static_cast<unsigned char*>(LockGlobalMemory(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_TRUE(std::all_of(bytes, bytes + kBytes, [](unsigned char b) { return b == 0; }));
  std::memset(bytes, 0xA5, kBytes);
  UnlockGlobalMemory(block);

  bytes = static_cast<unsigned char*>(LockGlobalMemory(block));
  ASSERT_NE(bytes, nullptr);
  // The pointer is fetched again after the unlock, so these checks cover what the block holds
  // between locks, at its first and last byte.
  EXPECT_EQ(bytes[0], 0xA5);
  EXPECT_EQ(bytes[kBytes - 1], 0xA5);
  UnlockGlobalMemory(block);
  FreeGlobalMemory(block);
}

TEST(GlobalMemory, AcceptsANullHandle) {
  EXPECT_EQ(GlobalMemorySize(nullptr), 0U);
  EXPECT_EQ(LockGlobalMemory(nullptr), nullptr);
  UnlockGlobalMemory(nullptr);
  FreeGlobalMemory(nullptr);
}

#ifndef _WIN32
// The host reads the byte count in front of the bytes and releases the block with free.
TEST(GlobalMemory, IsOneMallocBlockOfCountAndBytes) {
  GlobalHandle block = AllocateGlobalMemory(3);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<unsigned char*>(LockGlobalMemory(block));
  // For 3 bytes the data starts 8 past the handle, and the handle itself is the address that free
  // must get.
  EXPECT_EQ(bytes, static_cast<unsigned char*>(block) + sizeof(uint64_t));
  uint64_t count = 0;
  std::memcpy(&count, block, sizeof count);
  EXPECT_EQ(count, 3U);
  bytes[2] = 7;
  UnlockGlobalMemory(block);
  std::free(block);
}
#endif

}  // namespace
}  // namespace ovdb::platform
