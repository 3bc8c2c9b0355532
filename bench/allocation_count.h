// What this process allocates through operator new, counted by the benchmark's own replacement of
// it: how many allocations reading a row costs, and whether the memory in use grows with the rows.
#pragma once

#include <cstdint>

namespace ovdb::bench {

struct AllocationTally {
  // Allocations made since the program started.
  uint64_t allocations = 0;
  // Bytes held by allocations not yet released.
  int64_t liveBytes = 0;
};

AllocationTally CurrentAllocations();

}  // namespace ovdb::bench
