#include "bench/ratio_report.h"

namespace ovdb::bench {
namespace {

// Every benchmark reports in milliseconds.
double Milliseconds(const benchmark::BenchmarkReporter::Run& run) {
  return run.GetAdjustedCPUTime();
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const std::string& name = run.run_name.function_name;
    if (run.error_occurred) {
      failures_[name] = run.error_message;
    } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
      medians_[name] = Milliseconds(run);
    } else if (run.run_type == Run::RT_Iteration) {
      singles_[name] = Milliseconds(run);
    }
  }
}

std::optional<double> RatioReporter::CpuMilliseconds(const std::string& name) const {
  if (failures_.count(name)) return std::nullopt;
  if (const auto median = medians_.find(name); median != medians_.end()) return median->second;
  if (const auto single = singles_.find(name); single != singles_.end()) return single->second;
  return std::nullopt;
}

}  // namespace ovdb::bench
