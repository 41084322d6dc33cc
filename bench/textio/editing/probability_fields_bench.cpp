// Runs of F7.4 fields, 6,400 probabilities at a time (one lag record of 80
// states), by every way the machine can edit them.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "textio/editing/probability_fields_testing.h"

namespace {

// Times one kernel on a fixed set of random probabilities, writing seven characters per value into
// a single buffer, 44,800 for the 6,400 values. A kernel the processor lacks is still registered,
// but reports an error instead of a time.
void probabilityRun(benchmark::State& state, const textio::ProbabilityFieldsKernel* kernel) {
  if (!kernel->supported()) {
    state.SkipWithError("not supported on this processor");
    return;
  }
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> probability(0.0, 1.0);
  std::vector<double> values(6400);
  for (double& value : values) value = probability(random);
  std::string fields(7 * values.size(), ' ');
  for (auto _ : state) {
    kernel->edit(values.data(), values.size(), fields.data());
    benchmark::DoNotOptimize(fields.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

// Registration happens during static initialisation, before main runs. The benchmarks keep a
// pointer to each kernel, so the kernel list must outlive this lambda.
const int REGISTERED = [] {
  for (const textio::ProbabilityFieldsKernel& kernel : textio::probabilityFieldsKernels()) {
    benchmark::RegisterBenchmark((std::string("probabilityRun/") + kernel.name).c_str(), probabilityRun, &kernel);
  }
  return 0;
}();

}  // namespace
