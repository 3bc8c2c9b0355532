#include "bench/registration.h"

#include <benchmark/benchmark.h>

#include <exception>

namespace ovdb::bench {

void Register(const std::string& name, Clock clock, const std::function<uint64_t()>& body) {
  benchmark::internal::Benchmark* measured =
      benchmark::RegisterBenchmark(name.c_str(), [body](benchmark::State& state) {
        uint64_t items = 0;
        for (auto _ : state) {
          try {
            items = body();
          } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            break;
          }
        }
        state.counters["items"] = static_cast<double>(items);
      });
  if (clock == Clock::ProcessCpu)
    measured->MeasureProcessCPUTime();
  else
    measured->UseRealTime();
  measured->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace ovdb::bench
