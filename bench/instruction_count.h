// Instruction counts of the reads, which the machine's load does not move; only a server's rows
// arriving in other pieces from run to run moves them a little. A virtual machine seldom lets a
// process read the hardware counters, so `./dev bench` runs the benchmark a first time under callgrind with
// collection off: each counted read turns collection on around itself and dumps the count under its
// name. The timed run then reads those dumps back and prints the driver's own instructions a row
// beside its ratios.
#pragma once

#include <cstdint>
#include <map>
#include <string>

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

// The instructions of every section dumped into the callgrind output files of the folder, by the
// section's name; empty when the folder holds none.
std::map<std::string, uint64_t> ReadInstructionCounts(const std::string& folder);

}  // namespace ovdb::bench
