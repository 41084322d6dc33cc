// Speed of the matrix product: every kernel this processor runs, for the
// largest order (80) and a small one (8); the 999
// products of the largest lag table; and one chain of rows of it, the share
// of a thread, at several widths. Rates are multiply-adds per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lagtable/matrix_kernels_testing.h"
#include "lagtable/transition_matrix.h"

namespace {

using lagtable::MAX_LAGS;
using lagtable::MAX_STATES;

constexpr std::size_t MATRIX_SIZE = static_cast<std::size_t>(MAX_STATES) * MAX_STATES;

// A stochastic matrix of order n in the program's layout: the values every
// run computes with.
std::vector<double> transitionMatrix(int n) {
  std::mt19937_64 random(12345U);
  std::vector<double> m(MATRIX_SIZE, 0.0);
  for (int i = 0; i < n; ++i) {
    double rowSum = 0.0;
    for (int j = 0; j < n; ++j)
      rowSum += m[static_cast<std::size_t>(i + MAX_STATES * j)] = static_cast<double>(random() >> 11U);
    for (int j = 0; j < n; ++j) m[static_cast<std::size_t>(i + MAX_STATES * j)] /= rowSum;
  }
  return m;
}

void setMultiplyAddRate(benchmark::State& state, std::int64_t multiplyAddsPerIteration) {
  state.counters["multiply-adds/s"] = benchmark::Counter(
      static_cast<double>(multiplyAddsPerIteration * state.iterations()), benchmark::Counter::kIsRate);
}

// One product P2 = P·P, the kernel's output never an input.
void product(benchmark::State& state, lagtable::MatrixKernelFunction multiply) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const std::vector<double> tpm = transitionMatrix(n);
  std::vector<double> result(MATRIX_SIZE, 0.0);
  for (auto _ : state) {
    multiply(MAX_STATES, tpm.data(), tpm.data(), result.data(), n, lagtable::RowRange{0, n});
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  setMultiplyAddRate(state, std::int64_t{n} * n * n);
}

// The products of the largest table, as the program forms them: each lag is
// the previous one times the one-step matrix, into a table of 1000 matrices;
// all rows, or the first state.range(0) of them, as one chain of a thread.
void lagTable(benchmark::State& state, lagtable::MatrixKernelFunction multiply) {
  const std::int32_t n = MAX_STATES;
  const lagtable::RowRange rows{0, state.range(0) > 0 ? static_cast<std::int32_t>(state.range(0)) : n};
  const std::vector<double> tpm = transitionMatrix(n);
  std::vector<double> table(MATRIX_SIZE * MAX_LAGS, 0.0);
  std::copy(tpm.begin(), tpm.end(), table.begin());
  for (auto _ : state) {
    for (std::int32_t lag = 2; lag <= MAX_LAGS; ++lag) {
      const double* previous = table.data() + MATRIX_SIZE * static_cast<std::size_t>(lag - 2);
      multiply(MAX_STATES, previous, tpm.data(), table.data() + MATRIX_SIZE * static_cast<std::size_t>(lag - 1), n,
               rows);
    }
    benchmark::DoNotOptimize(table.data());
    benchmark::ClobberMemory();
  }
  setMultiplyAddRate(state, std::int64_t{MAX_LAGS - 1} * rows.count * n * n);
}

const bool REGISTERED = [] {
  for (const lagtable::MatrixKernel& kernel : lagtable::matrixKernels()) {
    if (!kernel.supported()) continue;
    benchmark::RegisterBenchmark((std::string("Product/") + kernel.name).c_str(), product, kernel.multiply)
        ->Arg(80)
        ->Arg(8);
    benchmark::RegisterBenchmark((std::string("LagTable999/") + kernel.name).c_str(), lagTable, kernel.multiply)
        ->Arg(0)
        ->Arg(8)
        ->Arg(16)
        ->Arg(24)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
