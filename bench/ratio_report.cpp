/*
 * Passes each batch of runs to the console reporter and then files their times by benchmark name,
 * so that they can be looked up once the runs are over. A failure recorded under a name hides the
 * times kept for it. Otherwise the fastest repetition is preferred to a plain run, for CPU and
 * wall time alike.
 */
#include "bench/ratio_report.h"

#include "bench/registration.h"

namespace ovdb::bench {
namespace {

// Every benchmark reports in milliseconds.
double Milliseconds(const benchmark::BenchmarkReporter::Run& run) {
  return run.GetAdjustedCPUTime();
}

double WallMilliseconds(const benchmark::BenchmarkReporter::Run& run) {
  return run.GetAdjustedRealTime();
}

std::optional<double> Find(const std::map<std::string, double>& fastest,
                           const std::map<std::string, double>& singles, const std::string& name) {
  // With 12.5 in fastest and 14.0 in singles the answer is 12.5; a name in neither map gives no
  // value rather than 0.
  if (const auto found = fastest.find(name); found != fastest.end()) return found->second;
  if (const auto single = singles.find(name); single != singles.end()) return single->second;
  return std::nullopt;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    // The function name lacks the suffixes the library adds for iterations or real time, so the
    // keys match the names given to Register.
    const std::string& name = run.run_name.function_name;
    if (run.error_occurred) {
      failures_[name] = run.error_message;
    } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == kFastest) {
      fastest_[name] = Milliseconds(run);
      realFastest_[name] = WallMilliseconds(run);
    } else if (run.run_type == Run::RT_Iteration) {
      singles_[name] = Milliseconds(run);
      realSingles_[name] = WallMilliseconds(run);
    }
  }
}

std::optional<double> RatioReporter::CpuMilliseconds(const std::string& name) const {
  if (failures_.count(name)) return std::nullopt;
  return Find(fastest_, singles_, name);
}

std::optional<double> RatioReporter::RealMilliseconds(const std::string& name) const {
  if (failures_.count(name)) return std::nullopt;
  return Find(realFastest_, realSingles_, name);
}

}  // namespace ovdb::bench
