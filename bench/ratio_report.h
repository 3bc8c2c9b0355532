// The benchmark library's console output, and the fastest repetition's CPU time of every benchmark
// kept for the table of ratios printed after it.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ovdb::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;

  // The CPU time of the named benchmark's fastest repetition in milliseconds, or the time of its only
  // run.
  std::optional<double> CpuMilliseconds(const std::string& name) const;
  // The same for the time on the wall clock.
  std::optional<double> RealMilliseconds(const std::string& name) const;
  bool Failed(const std::string& name) const { return failures_.count(name) != 0; }
  // The benchmarks that failed, with why.
  const std::map<std::string, std::string>& Failures() const { return failures_; }

 private:
  std::map<std::string, double> fastest_;
  std::map<std::string, double> singles_;
  std::map<std::string, double> realFastest_;
  std::map<std::string, double> realSingles_;
  std::map<std::string, std::string> failures_;
};

}  // namespace ovdb::bench
