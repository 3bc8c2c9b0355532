// How fast the driver reads a report's rows, against plain ODBC calls in the same run, on each test
// database: the client's CPU time (this process's), the ratio to the bare loop, what reading a row
// allocates once the first rows are read, and the process's memory before and after.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bare_reading.h"
#include "bench/bench_databases.h"
#include "bench/catalog_runs.h"
#include "bench/driver_reading.h"
#include "bench/instruction_count.h"
#include "bench/odbc_connection.h"
#include "bench/process_memory.h"
#include "bench/ratio_report.h"
#include "bench/registration.h"

namespace ovdb::bench {
namespace {

// The most that each way of reading may cost, relative to its bare loop.
constexpr double kBoundLimit = 1.05;
constexpr double kFieldLimit = 1.10;
constexpr double kLongLimit = 1.15;

constexpr const char* kBareFetch = "bare_fetch";
constexpr const char* kBoundRecords = "bound_records";
constexpr const char* kEveryField = "every_field";
constexpr const char* kBareLongText = "bare_long_text";
constexpr const char* kLongText = "long_text";
constexpr const char* kBareLongBinary = "bare_long_binary";
constexpr const char* kLongBinary = "long_binary";

// One database with both ways in, and what the driver's reads last cost in memory.
struct DatabaseRun {
  explicit DatabaseRun(const BenchDatabase& of) : database(of), bare(of.ConnectionString()), driver(of) {}

  std::string Name(const char* variant) const { return database.name + "/" + variant; }

  BenchDatabase database;
  OdbcConnection bare;
  DriverLogon driver;
  Preparation tables{[this] {
    std::printf("bench: filling the tables of %s\n", database.name.c_str());
    std::fflush(stdout);
    FillTables(database);
  }};
  ReadMemory bound;
  ReadMemory fields;
};

// The reads of the table of short columns, which the instruction counts compare too.
struct ShortRead {
  const char* variant;
  std::function<uint64_t(DatabaseRun&)> read;
};

const std::vector<ShortRead>& ShortReads() {
  static const std::vector<ShortRead> reads{
      {kBareFetch, [](DatabaseRun& run) { return BareFetchAll(run.bare.get(), kShortQuery); }},
      {kBoundRecords,
       [](DatabaseRun& run) {
         run.bound = ReadBoundRecords(run.driver.get(), kShortQuery);
         return run.bound.rows;
       }},
      {kEveryField,
       [](DatabaseRun& run) {
         run.fields = ReadEveryField(run.driver.get(), kShortQuery);
         return run.fields.rows;
       }},
  };
  return reads;
}

void RegisterReads(DatabaseRun& run) {
  for (const ShortRead& read : ShortReads())
    Register(run.Name(read.variant), Clock::ProcessCpu, run.tables, [&run, &read] { return read.read(run); });
  Register(run.Name(kBareLongText), Clock::ProcessCpu, run.tables,
           [&run] { return BareReadLongValues(run.bare.get(), kLongTextQuery, SQL_C_WCHAR); });
  Register(run.Name(kLongText), Clock::ProcessCpu, run.tables,
           [&run] { return ReadLongValues(run.driver.get(), kLongTextQuery); });
  Register(run.Name(kBareLongBinary), Clock::ProcessCpu, run.tables,
           [&run] { return BareReadLongValues(run.bare.get(), kLongBinaryQuery, SQL_C_BINARY); });
  Register(run.Name(kLongBinary), Clock::ProcessCpu, run.tables,
           [&run] { return ReadLongValues(run.driver.get(), kLongBinaryQuery); });
}

// A benchmark that the filter left out shows a dash.
std::string NotMeasured(const RatioReporter& report, const DatabaseRun& run, const char* variant,
                        const char* bare) {
  return report.Failed(run.Name(variant)) || report.Failed(run.Name(bare)) ? "failed" : "-";
}

std::string Ratio(const RatioReporter& report, const DatabaseRun& run, const char* variant, const char* bare,
                  double limit) {
  const auto time = report.CpuMilliseconds(run.Name(variant));
  const auto base = report.CpuMilliseconds(run.Name(bare));
  if (!time || !base || *base <= 0) return NotMeasured(report, run, variant, bare);
  char text[32];
  std::snprintf(text, sizeof text, "%.3f%s", *time / *base, *time / *base > limit ? " (over)" : "");
  return text;
}

std::string Milliseconds(const RatioReporter& report, const DatabaseRun& run, const char* variant) {
  const auto time = report.CpuMilliseconds(run.Name(variant));
  if (!time) return NotMeasured(report, run, variant, variant);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", *time);
  return text;
}

// The driver's own instructions a row: its read's count less the bare loop's, over the rows read.
std::string InstructionsPerRow(const std::map<std::string, InstructionCount>& counts, const DatabaseRun& run,
                               const char* variant) {
  const auto read = counts.find(run.Name(variant));
  const auto bare = counts.find(run.Name(kBareFetch));
  if (read == counts.end() || bare == counts.end()) return "-";
  const double own = static_cast<double>(read->second.total) - static_cast<double>(bare->second.total);
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", own / kShortRows);
  return text;
}

// The instructions of the driver's library alone a row, which the bare loop does not run.
std::string LibraryInstructionsPerRow(const std::map<std::string, InstructionCount>& counts,
                                      const DatabaseRun& run, const char* variant) {
  const auto read = counts.find(run.Name(variant));
  if (read == counts.end()) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(read->second.driver) / kShortRows);
  return text;
}

void PrintRatios(const RatioReporter& report, const std::deque<DatabaseRun>& runs,
                 const std::map<std::string, InstructionCount>& counts) {
  std::printf(
      "\nClient CPU time in ms (fastest repetition), its ratio to the bare loop of the same run, and the "
      "driver's own instructions a row (callgrind)\n");
  std::printf("%-11s %9s %9s %14s %9s %9s %14s %9s | %9s %9s %14s | %9s %9s %14s\n", "database", "bare",
              "bound", "bound/bare", "ins/row", "fields", "fields/bare", "ins/row", "text bare", "text",
              "text/bare", "bin bare", "binary", "binary/bare");
  for (const DatabaseRun& run : runs) {
    std::printf(
        "%-11s %9s %9s %14s %9s %9s %14s %9s | %9s %9s %14s | %9s %9s %14s\n", run.database.name.c_str(),
        Milliseconds(report, run, kBareFetch).c_str(), Milliseconds(report, run, kBoundRecords).c_str(),
        Ratio(report, run, kBoundRecords, kBareFetch, kBoundLimit).c_str(),
        InstructionsPerRow(counts, run, kBoundRecords).c_str(),
        Milliseconds(report, run, kEveryField).c_str(),
        Ratio(report, run, kEveryField, kBareFetch, kFieldLimit).c_str(),
        InstructionsPerRow(counts, run, kEveryField).c_str(),
        Milliseconds(report, run, kBareLongText).c_str(), Milliseconds(report, run, kLongText).c_str(),
        Ratio(report, run, kLongText, kBareLongText, kLongLimit).c_str(),
        Milliseconds(report, run, kBareLongBinary).c_str(), Milliseconds(report, run, kLongBinary).c_str(),
        Ratio(report, run, kLongBinary, kBareLongBinary, kLongLimit).c_str());
  }
  std::printf("limits: bound %.2f, fields %.2f, long values %.2f\n", kBoundLimit, kFieldLimit, kLongLimit);
  if (counts.empty()) {
    std::printf("no instruction counts: run under ./dev bench, which counts them first\n");
    return;
  }
  // The difference to the bare loop moves with the ODBC driver's and the C library's work, which
  // differs with the C types and from run to run; the library's own count does not.
  std::printf(
      "\nInstructions a row in the driver's library alone (the host's loop and the ODBC driver aside)\n");
  std::printf("%-11s %9s %9s\n", "database", "bound", "fields");
  for (const DatabaseRun& run : runs)
    std::printf("%-11s %9s %9s\n", run.database.name.c_str(),
                LibraryInstructionsPerRow(counts, run, kBoundRecords).c_str(),
                LibraryInstructionsPerRow(counts, run, kEveryField).c_str());
}

// Under callgrind: each read of the short table once, counted, after a read that brings the
// database's pages and the drivers' first-statement work in; only the named database where a name
// is given.
int CountReads(std::string_view only) {
  const StartedDriver driver;
  std::deque<DatabaseRun> runs;
  for (const BenchDatabase& database : RunDatabases()) {
    if (!only.empty() && database.name != only) continue;
    DatabaseRun& run = runs.emplace_back(database);
    run.tables.Ensure();
    ShortReads().front().read(run);
    for (const ShortRead& read : ShortReads()) {
      uint64_t rows = 0;
      {
        const CountedSection counted(run.Name(read.variant));
        rows = read.read(run);
      }
      if (rows != kShortRows) {
        std::fprintf(stderr, "bench: %s read %llu rows\n", run.Name(read.variant).c_str(),
                     static_cast<unsigned long long>(rows));
        return 1;
      }
    }
  }
  return 0;
}

void PrintMemoryLine(const char* database, const char* reading, const ReadMemory& memory) {
  if (memory.rows == 0) return;
  const double perRow = memory.settledRows ? static_cast<double>(memory.settledAllocations) /
                                                 static_cast<double>(memory.settledRows)
                                           : 0.0;
  std::printf("%-11s %-8s %10llu %10llu %14.4f %16lld %14llu\n", database, reading,
              static_cast<unsigned long long>(memory.rows),
              static_cast<unsigned long long>(memory.settledRows), perRow,
              static_cast<long long>(memory.liveByteGrowth),
              static_cast<unsigned long long>(memory.driverBuffers));
}

void PrintMemory(const std::deque<DatabaseRun>& runs, uint64_t residentBefore, uint64_t residentAfter) {
  std::printf(
      "\nAllocations after the first 100 rows of the last read, and the growth of the bytes in use\n");
  std::printf("%-11s %-8s %10s %10s %14s %16s %14s\n", "database", "reading", "rows", "settled", "allocs/row",
              "live byte growth", "driver buffers");
  for (const DatabaseRun& run : runs) {
    PrintMemoryLine(run.database.name.c_str(), "bound", run.bound);
    PrintMemoryLine(run.database.name.c_str(), "fields", run.fields);
  }
  std::printf("process resident memory: %.1f MiB before the benchmarks, %.1f MiB after\n",
              static_cast<double>(residentBefore) / 1048576.0,
              static_cast<double>(residentAfter) / 1048576.0);
}

// Our own options, taken out before the benchmark library reads the rest: --count_instructions[=NAME]
// under callgrind, and the folder of its dumps for the timed run.
constexpr std::string_view kCountOption = "--count_instructions";
constexpr std::string_view kCountsOption = "--instruction_counts=";

int Run(int argc, char** argv) {
  std::string countsFolder;
  std::vector<char*> given;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument.starts_with(kCountOption)) {
      if (!CountingInstructions()) throw std::runtime_error("instructions are counted under callgrind only");
      const std::string_view only = argument.substr(kCountOption.size());
      return CountReads(only.starts_with('=') ? only.substr(1) : only);
    }
    if (argument.starts_with(kCountsOption))
      countsFolder = argument.substr(kCountsOption.size());
    else
      given.push_back(argv[index]);
  }
  // Repetitions run in random order, so that a drift of the machine spreads over every benchmark;
  // the command line may ask for another number of them.
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string repetitions = "--benchmark_repetitions=9";
  std::vector<char*> arguments{argv[0], interleave.data(), repetitions.data()};
  arguments.insert(arguments.end(), given.begin(), given.end());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;

  const StartedDriver driver;
  std::deque<DatabaseRun> runs;
  // Large catalogs are listed on PostgreSQL only.
  std::optional<CatalogRun> catalog;
  for (const BenchDatabase& database : RunDatabases()) {
    RegisterReads(runs.emplace_back(database));
    if (database.dialect == Dialect::PostgreSQL) RegisterCatalogListings(catalog.emplace(database));
  }
  const uint64_t residentBefore = ResidentBytes();
  RatioReporter report;
  benchmark::RunSpecifiedBenchmarks(&report);
  const uint64_t residentAfter = ResidentBytes();
  benchmark::Shutdown();

  PrintRatios(report, runs,
              countsFolder.empty() ? std::map<std::string, InstructionCount>{}
                                   : ReadInstructionCounts(countsFolder, "ovdb_odbc"));
  if (catalog) PrintCatalogRatios(report, *catalog);
  PrintMemory(runs, residentBefore, residentAfter);
  for (const auto& [name, why] : report.Failures())
    std::printf("failed: %s: %s\n", name.c_str(), why.c_str());
  return report.Failures().empty() ? 0 : 1;
}

}  // namespace
}  // namespace ovdb::bench

int main(int argc, char** argv) {
  try {
    return ovdb::bench::Run(argc, argv);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bench: %s\n", failure.what());
    return 1;
  }
}
