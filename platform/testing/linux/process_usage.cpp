#include "platform/testing/process_usage.h"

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

}  // namespace ovdb::platform::testing
