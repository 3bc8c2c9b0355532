// One way to register a measured case: its body runs once per iteration and answers what it read
// (rows, long values, tables listed); a failure ends the case with its message. What the
// case reads is prepared before its first repetition, untimed, so that a filter that leaves a case
// out also leaves out filling its tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace ovdb::bench {

enum class Clock {
  // CPU time of this process: the client's share of reading.
  ProcessCpu,
  // Elapsed time: listing the catalog waits on the server.
  Wall,
};

// The name of the statistic that the ratios compare: the fastest repetition of a case.
inline constexpr const char* kFastest = "fastest";

// Runs the preparation once, however many cases share it.
class Preparation {
 public:
  explicit Preparation(std::function<void()> work) : work_(std::move(work)) {}
  void Ensure() {
    if (done_) return;
    work_();
    done_ = true;
  }

 private:
  std::function<void()> work_;
  bool done_ = false;
};

void Register(const std::string& name, Clock clock, Preparation& preparation,
              const std::function<uint64_t()>& body);

}  // namespace ovdb::bench
