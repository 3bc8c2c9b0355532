#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "dbdll/src/value_buffer.h"
#include "src/host_memory.h"

namespace records_test {
namespace {

bool AllZero(const uint8_t* bytes, std::size_t count) {
  return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
}

TEST(ValueBuffer, UsesTheHostBufferWhileTheValueFits) {
  std::array<uint8_t, 8> host;
  host.fill(0xAB);
  ovdb::ValueBuffer buffer(host.data(), host.size());
  EXPECT_FALSE(buffer.EnsureValueBuffer(4));
  EXPECT_EQ(buffer.data(), host.data());
  EXPECT_TRUE(AllZero(host.data(), host.size())) << "the whole buffer is cleared";
  EXPECT_FALSE(buffer.IsOwn());
  EXPECT_EQ(buffer.Release(), nullptr) << "a borrowed buffer is not handed on";
}

TEST(ValueBuffer, ReplacesATooSmallBufferAndReusesItsOwn) {
  std::array<uint8_t, 4> host;
  host.fill(0xAB);
  ovdb::ValueBuffer buffer(host.data(), host.size());
  EXPECT_TRUE(buffer.EnsureValueBuffer(16));
  EXPECT_NE(buffer.data(), host.data());
  EXPECT_EQ(buffer.capacity(), 16u);
  EXPECT_TRUE(AllZero(buffer.data(), 16));
  EXPECT_EQ(host[0], 0xAB) << "the host's buffer stays as it was";

  buffer.data()[15] = 1;
  uint8_t* const own = buffer.data();
  EXPECT_FALSE(buffer.EnsureValueBuffer(10));
  EXPECT_EQ(buffer.data(), own);
  EXPECT_TRUE(AllZero(own, 16));

  EXPECT_TRUE(buffer.EnsureValueBuffer(32));
  void* const handedOn = buffer.Release();
  ASSERT_NE(handedOn, nullptr);
  EXPECT_EQ(buffer.data(), nullptr);
  ovdb::FreeHostArray(handedOn);

  ovdb::ValueBuffer empty;
  EXPECT_TRUE(empty.EnsureValueBuffer(2));
  EXPECT_TRUE(empty.IsOwn());
}

}  // namespace
}  // namespace records_test
