// Test support only: what this process holds now, for tests that repeat a cycle and check that it
// does not grow.
#pragma once

#include <cstdint>

namespace ovdb::platform::testing {

// The memory that belongs to this process alone (private bytes on Windows, resident bytes on
// Linux); 0 when it cannot be read.
uint64_t ProcessMemoryBytes();

// The number of this process's threads; 0 when it cannot be read.
uint32_t ProcessThreadCount();

// The bytes handed out by the C heap and, on Windows, by every heap of the process, counted block by
// block: what a leak leaves behind, without the pages the allocator keeps for later. 0 when it cannot
// be read.
uint64_t ProcessHeapBytes();

// The number of kernel handles (open file descriptors on Linux) that the process holds.
uint32_t ProcessHandleCount();

}  // namespace ovdb::platform::testing
