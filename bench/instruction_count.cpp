#include "bench/instruction_count.h"

// Without valgrind's headers the benchmark builds all the same, and counts nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define OVDB_BENCH_CALLGRIND 1
#endif

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

namespace ovdb::bench {
namespace {

// The dump's header lines that name its trigger and give its total of the one event counted.
constexpr std::string_view kTrigger = "desc: Trigger: Client Request: ";
constexpr std::string_view kTotal = "summary: ";

}  // namespace

#ifdef OVDB_BENCH_CALLGRIND
bool CountingInstructions() {
  return RUNNING_ON_VALGRIND != 0;
}

CountedSection::CountedSection(std::string name) : name_(std::move(name)) {
  CALLGRIND_ZERO_STATS;
  CALLGRIND_TOGGLE_COLLECT;
}

CountedSection::~CountedSection() {
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS_AT(name_.c_str());
}
#else
bool CountingInstructions() {
  return false;
}

CountedSection::CountedSection(std::string name) : name_(std::move(name)) {}

CountedSection::~CountedSection() = default;
#endif

std::map<std::string, InstructionCount> ReadInstructionCounts(const std::string& folder,
                                                              std::string_view driverLibrary) {
  std::map<std::string, InstructionCount> counts;
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    std::ifstream dump(entry.path());
    std::string line;
    std::string name;
    InstructionCount count;
    // Objects are named once by number, "ob=(3) /path", and by the number alone after that; the
    // line after a "calls=" line holds the call's inclusive cost, which is the callee's own.
    std::map<std::string, bool> driverObjects;
    bool inDriver = false;
    bool callCost = false;
    while (std::getline(dump, line)) {
      if (line.starts_with(kTrigger)) {
        name = line.substr(kTrigger.size());
      } else if (line.starts_with(kTotal)) {
        count.total = std::stoull(line.substr(kTotal.size()));
      } else if (line.starts_with("ob=") || line.starts_with("cob=")) {
        const std::size_t open = line.find('(');
        const std::size_t close = line.find(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string id = line.substr(open, close - open + 1);
        if (close + 1 < line.size()) driverObjects[id] = line.find(driverLibrary, close) != std::string::npos;
        if (line.starts_with("ob=")) inDriver = driverObjects[id];
      } else if (line.starts_with("calls=")) {
        callCost = true;
      } else if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '+' ||
                                   line[0] == '-' || line[0] == '*')) {
        if (callCost) {
          callCost = false;
          continue;
        }
        // The position's numbers come first and the one event counted last.
        const std::size_t space = line.rfind(' ');
        if (inDriver && space != std::string::npos) count.driver += std::stoull(line.substr(space + 1));
      }
    }
    if (!name.empty()) counts[name] = count;
  }
  return counts;
}

}  // namespace ovdb::bench
