// lagcheck's pass over lagtable's whole table: every power of an 80-state
// chain up to lag 1000 through lagtable's product and its trap test, each
// lag's fields edited as F7.4, with and without the settling watch. It
// should cost tens of milliseconds, about lagtable's own products.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/analysis/table_powers.h"

namespace {

constexpr int LAGS = 1000;

// A chain of random rows of 80 states.
lagcheck::SquareMatrix randomChain() {
  constexpr std::size_t ORDER = 80;
  std::mt19937_64 random(80);
  std::uniform_real_distribution<double> weight(0.0, 1.0);
  lagcheck::SquareMatrix chain = lagcheck::zeroMatrix(ORDER);
  for (std::size_t i = 0; i < ORDER; ++i) {
    double sum = 0.0;
    for (std::size_t j = 0; j < ORDER; ++j) sum += chain(i, j) = weight(random);
    for (std::size_t j = 0; j < ORDER; ++j) chain(i, j) /= sum;
  }
  return chain;
}

void tableAlone(benchmark::State& state) {
  const lagcheck::SquareMatrix chain = randomChain();
  for (auto _ : state) benchmark::DoNotOptimize(lagcheck::formLagTable(chain, LAGS));
}
BENCHMARK(tableAlone)->Unit(benchmark::kMillisecond);

void wholeAnalysis(benchmark::State& state) {
  const lagcheck::SquareMatrix chain = randomChain();
  for (auto _ : state) benchmark::DoNotOptimize(lagcheck::analyseChain(chain, LAGS, {}));
}
BENCHMARK(wholeAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace
