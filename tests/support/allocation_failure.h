// Test support: the test program's operator new and delete count the blocks that live, and an
// allocation can be made to fail on demand, so that a test shows what a function does when memory
// runs out at each of its allocations in turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>

namespace ovdb::testing {

// Blocks allocated with operator new (any form) and not yet released.
int64_t LiveBlocks();

// While it lives, the allocation that follows the first `allowed` ones on this thread throws
// std::bad_alloc (a nothrow form answers null), and so does every later one.
class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t allowed);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

// While it lives, only the allocation that follows the first `allowed` ones on this thread fails;
// those after it succeed again, as when memory runs short for a moment.
class FailingAllocation {
 public:
  explicit FailingAllocation(std::size_t allowed);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether that allocation came, so that it failed.
  bool Hit() const;
};

// While it lives, the allocations of this thread neither fail nor count towards one that is to
// fail: for a test's own bookkeeping in the middle of a run whose allocations are failed.
class UncountedAllocations {
 public:
  UncountedAllocations();
  ~UncountedAllocations();
  UncountedAllocations(const UncountedAllocations&) = delete;
  UncountedAllocations& operator=(const UncountedAllocations&) = delete;
};

// Runs the work with each allocation in turn failing, until a run completes. Answers what that run
// answered and how many runs ran out of memory before it.
template <typename Work>
auto RunUntilAllocationsSuffice(Work&& work) {
  for (std::size_t allowed = 0;; ++allowed) {
    try {
      const FailingAllocations failing(allowed);
      return std::make_pair(work(), allowed);
    } catch (const std::bad_alloc&) {
    }
  }
}

// Runs the attempt with its first, second, third ... allocation failing until it runs through.
// Each failure must throw std::bad_alloc and leave exactly the blocks that lived before; the check
// runs after each failure. Answers how many allocations the attempt made when it succeeded.
int64_t ExpectEachAllocationFailureReleasesAll(const std::function<void()>& attempt,
                                               const std::function<void()>& checkAfterFailure = {});

}  // namespace ovdb::testing
