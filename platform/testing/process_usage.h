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

}  // namespace ovdb::platform::testing
