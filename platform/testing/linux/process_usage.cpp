#include "platform/testing/process_usage.h"

#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace ovdb::platform::testing {
namespace {

// A number of /proc/self/status, whose lines read "Name:   value [unit]".
uint64_t StatusNumber(const std::string& name) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, name.size() + 1, name + ":") == 0) return std::stoull(line.substr(name.size() + 1));
  }
  return 0;
}

}  // namespace

uint64_t ProcessMemoryBytes() {
  return StatusNumber("VmRSS") * 1024;
}

uint32_t ProcessThreadCount() {
  return static_cast<uint32_t>(StatusNumber("Threads"));
}

uint64_t ProcessHeapBytes() {
  return mallinfo2().uordblks;
}

uint32_t ProcessHandleCount() {
  std::error_code error;
  uint32_t count = 0;
  for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end; !error && entry != end;
       entry.increment(error)) {
    ++count;
  }
  // The listing's own descriptor is counted too.
  return count > 0 ? count - 1 : 0;
}

}  // namespace ovdb::platform::testing
