// The 999 products of the largest lag table (80 states, 1000 lags) as the
// program forms them, on row chains, at 1 to 5 threads (80 states make five
// chains): into a table already in memory, and into a fresh one whose pages
// the products touch first, as in a run (with the run's large-page hint).
// Wall time, with the CPU time of the whole process (all threads) beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "lagtable/power_chains.h"
#include "lagtable/transition_matrix.h"
#include "runtime/memory.h"

namespace {

using lagtable::LagTable;
using lagtable::MAX_LAGS;
using lagtable::MAX_STATES;
using lagtable::TransitionMatrix;

TransitionMatrix stochasticMatrix() {
  std::mt19937_64 random(12345U);
  TransitionMatrix m{};
  for (int i = 1; i <= MAX_STATES; ++i) {
    double rowSum = 0.0;
    for (int j = 1; j <= MAX_STATES; ++j) rowSum += m.at(i, j) = static_cast<double>(random() >> 11U);
    for (int j = 1; j <= MAX_STATES; ++j) m.at(i, j) /= rowSum;
  }
  return m;
}

void powers(benchmark::State& state) {
  const auto threads = static_cast<std::int32_t>(state.range(0));
  const bool firstTouch = state.range(1) != 0;
  const TransitionMatrix tpm = stochasticMatrix();
  auto table = std::unique_ptr<LagTable>(new LagTable);
  for (auto _ : state) {
    if (firstTouch) {
      state.PauseTiming();
      table.reset();
      table.reset(new LagTable);
      runtime::preferLargePages(table.get(), sizeof(LagTable));
      state.ResumeTiming();
    }
    (*table)[1] = tpm;
    lagtable::formPowers(tpm, *table, MAX_STATES, MAX_LAGS, threads);
    benchmark::DoNotOptimize(table->lag[MAX_LAGS - 1].element[0]);
    benchmark::ClobberMemory();
  }
  state.counters["multiply-adds/s"] =
      benchmark::Counter(static_cast<double>(std::int64_t{MAX_LAGS - 1} * MAX_STATES * MAX_STATES * MAX_STATES *
                                             static_cast<std::int64_t>(state.iterations())),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(powers)
    ->ArgNames({"threads", "first_touch"})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
