// One way to register a measured case: its body runs once per iteration and answers what it read
// (rows, bytes of long values, tables listed); a failure ends the case with its message.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ovdb::bench {

enum class Clock {
  // CPU time of this process: the client's share of reading.
  ProcessCpu,
  // Elapsed time: listing the catalog waits on the server.
  Wall,
};

void Register(const std::string& name, Clock clock, const std::function<uint64_t()>& body);

}  // namespace ovdb::bench
