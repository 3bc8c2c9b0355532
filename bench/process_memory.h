// The memory of this process as the system counts it.
#pragma once

#include <cstdint>

namespace ovdb::bench {

// Resident bytes; 0 when the system does not tell.
uint64_t ResidentBytes();

}  // namespace ovdb::bench
