#include "bench/instruction_count.h"

// Without valgrind's headers the benchmark builds all the same, and counts nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define OVDB_BENCH_CALLGRIND 1
#endif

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

std::map<std::string, uint64_t> ReadInstructionCounts(const std::string& folder) {
  std::map<std::string, uint64_t> counts;
  std::error_code failure;
  for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
    std::ifstream dump(entry.path());
    std::string line;
    std::string name;
    while (std::getline(dump, line)) {
      if (line.starts_with(kTrigger)) {
        name = line.substr(kTrigger.size());
      } else if (line.starts_with(kTotal) && !name.empty()) {
        counts[name] = std::stoull(line.substr(kTotal.size()));
        break;
      }
    }
  }
  return counts;
}

}  // namespace ovdb::bench
