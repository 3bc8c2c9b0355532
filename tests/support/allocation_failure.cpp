/*
 * Replaces the global new and delete with versions that count blocks and can be made to fail. A
 * guard object sets the current thread's limit, Allocate counts it down and throws at zero, and
 * the guard's destructor lifts it. The two totals are shared by all threads, since a block may be
 * released on another thread than the one that made it. ExpectEachAllocationFailureReleasesAll
 * combines both: it fails each allocation of an attempt in turn and compares the blocks alive
 * before and after.
 */
#include "tests/support/allocation_failure.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace ovdb::testing {
namespace {

// Both totals are constant-initialised, so they are ready for allocations made while other globals
// are constructed.
std::atomic<int64_t> liveBlocks{0};
std::atomic<int64_t> allocations{0};
// How many allocations may still succeed on this thread; negative: no limit.
thread_local int64_t allocationsLeft = -1;
// Whether only the one allocation fails (then the limit is lifted), and whether it came.
thread_local bool failOnlyOne = false;
thread_local bool failedOne = false;
// Nesting depth of UncountedAllocations.
thread_local int uncountedDepth = 0;

// With a limit of 2, two calls bring it to 1 and 0 and the third throws. A refused call changes
// neither total. Under UncountedAllocations the limit is neither tested nor lowered, but the block
// still enters both totals.
void* Allocate(std::size_t bytes) {
  if (uncountedDepth == 0 && allocationsLeft == 0) {
    if (failOnlyOne) {
      // Lifted before the throw, so that allocations made while the failure is handled succeed.
      allocationsLeft = -1;
      failedOne = true;
    }
    throw std::bad_alloc();
  }
  if (uncountedDepth == 0 && allocationsLeft > 0) --allocationsLeft;
  // malloc may answer null for zero bytes, whereas new must return a valid pointer.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) throw std::bad_alloc();
  ++allocations;
  ++liveBlocks;
  return block;
}

// Goes through Allocate, so the nothrow forms obey the same limit; the exception must not leave a
// noexcept function.
void* AllocateOrNull(std::size_t bytes) noexcept {
  try {
    return Allocate(bytes);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void Release(void* block) noexcept {
  // Deleting null is legal and must not lower the count.
  if (!block) return;
  --liveBlocks;
  std::free(block);
}

}  // namespace

int64_t LiveBlocks() {
  return liveBlocks.load();
}

FailingAllocations::FailingAllocations(std::size_t allowed) {
  allocationsLeft = static_cast<int64_t>(allowed);
}

// Sets no limit instead of restoring a former one, so an inner guard also ends the limit of an
// outer one.
FailingAllocations::~FailingAllocations() {
  allocationsLeft = -1;
}

FailingAllocation::FailingAllocation(std::size_t allowed) {
  allocationsLeft = static_cast<int64_t>(allowed);
  failOnlyOne = true;
  failedOne = false;
}

FailingAllocation::~FailingAllocation() {
  allocationsLeft = -1;
  failOnlyOne = false;
}

// The flag belongs to the thread and is reset only by the next FailingAllocation, so ask on the
// thread that made the guard.
bool FailingAllocation::Hit() const {
  return failedOne;
}

// A depth rather than a flag, so that an inner scope does not end an outer one.
UncountedAllocations::UncountedAllocations() {
  ++uncountedDepth;
}

UncountedAllocations::~UncountedAllocations() {
  --uncountedDepth;
}

// An attempt with three allocations fails with 0, 1 and 2 allowed, then runs through and the
// answer is 3. The attempt must let std::bad_alloc escape, as a swallowed one counts as success.
// The answer is -1 after a failed expectation or when the limit of rounds is reached.
int64_t ExpectEachAllocationFailureReleasesAll(const std::function<void()>& attempt,
                                               const std::function<void()>& checkAfterFailure) {
  constexpr std::size_t kLimit = 10000;
  for (std::size_t successes = 0; successes < kLimit; ++successes) {
    const int64_t before = LiveBlocks();
    const int64_t allocationsBefore = allocations.load();
    bool failed = false;
    try {
      // Destroyed before the handler runs, so the checks below can allocate freely.
      const FailingAllocations failing(successes);
      attempt();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    if (!failed) return allocations.load() - allocationsBefore;
    EXPECT_EQ(LiveBlocks(), before) << "after the allocation that followed " << successes << " successes";
    if (checkAfterFailure) checkAfterFailure();
    // Stops at the first failure, also one reported by checkAfterFailure, instead of repeating it
    // in each further round.
    if (::testing::Test::HasFailure()) return -1;
  }
  ADD_FAILURE() << "the attempt never ran through";
  return -1;
}

}  // namespace ovdb::testing

// Every form of new and delete without an alignment goes through here, so that blocks are made and
// released by the same pair.
void* operator new(std::size_t bytes) {
  return ovdb::testing::Allocate(bytes);
}
void* operator new[](std::size_t bytes) {
  return ovdb::testing::Allocate(bytes);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return ovdb::testing::AllocateOrNull(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return ovdb::testing::AllocateOrNull(bytes);
}
void operator delete(void* block) noexcept {
  ovdb::testing::Release(block);
}
void operator delete[](void* block) noexcept {
  ovdb::testing::Release(block);
}
// The size is not needed, because free knows its block.
void operator delete(void* block, std::size_t) noexcept {
  ovdb::testing::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  ovdb::testing::Release(block);
}
// Called when a constructor throws after the matching nothrow new.
void operator delete(void* block, const std::nothrow_t&) noexcept {
  ovdb::testing::Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  ovdb::testing::Release(block);
}
