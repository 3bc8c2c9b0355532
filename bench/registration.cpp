/*
 * Registers a body as a benchmark that prepares its data, runs the body in the library's timed
 * loop and turns exceptions into the case's error. The library calls the lambda after Register has
 * returned, so the body is copied while the preparation, held by reference, must outlive the runs.
 */
#include "bench/registration.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace ovdb::bench {

void Register(const std::string& name, Clock clock, Preparation& preparation,
              const std::function<uint64_t()>& body) {
  benchmark::internal::Benchmark* measured =
      benchmark::RegisterBenchmark(name.c_str(), [body, &preparation](benchmark::State& state) {
        try {
          preparation.Ensure();
        } catch (const std::exception& failure) {
          // The loop below then makes no pass, so the body does not run on unprepared data.
          state.SkipWithError(failure.what());
        }
        uint64_t items = 0;
        for (auto _ : state) {
          try {
            items = body();
          } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            break;
          }
        }
        // The last iteration's count, not a sum: two iterations that read 1000 rows each report
        // 1000.
        state.counters["items"] = static_cast<double>(items);
      });
  if (clock == Clock::ProcessCpu)
    measured->MeasureProcessCPUTime();
  else
    measured->UseRealTime();
  // The fastest repetition is the one least disturbed by the rest of the machine, whose work only
  // ever adds to a repetition's time.
  measured->ComputeStatistics(kFastest, [](const std::vector<double>& times) {
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
  });
  measured->Unit(benchmark::kMillisecond)->Iterations(2)->ReportAggregatesOnly(true);
}

}  // namespace ovdb::bench
