// Instruction counts of the reads, which the machine's load does not move; only a server's rows
// arriving in other pieces from run to run moves them a little. A virtual machine seldom lets a
// process read the hardware counters, so `./dev bench` runs the benchmark a first time under callgrind with
// collection off: each counted read turns collection on around itself and dumps the count under its
// name. The timed run then reads those dumps back and prints the driver's own instructions a row
// beside its ratios, and those of the driver's library alone.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace ovdb::bench {

// Whether the process runs under callgrind, which alone can count.
bool CountingInstructions();

// Collects the instructions of what runs in its life, dumped under the name when it ends; nothing
// outside callgrind.
class CountedSection {
 public:
  explicit CountedSection(std::string name);
  ~CountedSection();
  CountedSection(const CountedSection&) = delete;
  CountedSection& operator=(const CountedSection&) = delete;

 private:
  std::string name_;
};

// A section's instructions: all of them, and those of the driver's library alone, which neither
// the ODBC driver nor the C library moves from run to run.
struct InstructionCount {
  uint64_t total = 0;
  uint64_t driver = 0;
};

// The instructions of every section dumped into the callgrind output files of the folder, by the
// section's name; empty when the folder holds none. The driver's are those of the object whose file
// name holds driverLibrary.
std::map<std::string, InstructionCount> ReadInstructionCounts(const std::string& folder,
                                                              std::string_view driverLibrary);

}  // namespace ovdb::bench
