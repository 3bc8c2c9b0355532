#include "bench/process_memory.h"

#include <unistd.h>

#include <fstream>

namespace ovdb::bench {

uint64_t ResidentBytes() {
  // The second number of statm counts the resident pages.
  std::ifstream statm("/proc/self/statm");
  uint64_t totalPages = 0;
  uint64_t residentPages = 0;
  if (!(statm >> totalPages >> residentPages)) return 0;
  return residentPages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace ovdb::bench
