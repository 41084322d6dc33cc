// The bootstrap's simulated step: a state drawn from the guide tables of a
// fitted chain and counted as it is drawn, for 3, 10 and 80 states, one
// stretch of a million steps with the default lags (3); the time per step
// is the benchmark's.
#include <benchmark/benchmark.h>

#include <vector>

#include "lagfit/markov_check/simulation.h"
#include "numeric/random_numbers.h"

namespace {

std::vector<double> someChain(std::size_t states) {
  numeric::RandomNumbers random(5, 5);
  std::vector<double> matrix(states * states);
  for (std::size_t from = 0; from < states; ++from) {
    double sum = 0.0;
    for (std::size_t to = 0; to < states; ++to) sum += matrix[from * states + to] = 0.1 + random.uniform();
    for (std::size_t to = 0; to < states; ++to) matrix[from * states + to] /= sum;
  }
  return matrix;
}

void simulatedSteps(benchmark::State& state) {
  const auto states = static_cast<std::size_t>(state.range(0));
  constexpr std::uint64_t STEPS = 1000000;
  const lagfit::TransitionSampler sampler(someChain(states), states);
  lagfit::StretchLengths stretches;
  stretches[{0, STEPS + 1}] = 1;
  lagfit::SimulationCounter counter(states, 3);
  numeric::RandomNumbers random(1, 0);
  for (auto _ : state) {
    counter.reset();
    lagfit::simulateStretches(stretches, sampler, random, counter);
    benchmark::DoNotOptimize(counter.settle().pair(1, 0, 0));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * STEPS));
}

}  // namespace

BENCHMARK(simulatedSteps)->Arg(3)->Arg(10)->Arg(80)->Unit(benchmark::kMillisecond);

namespace {

// The draws alone, without the counting: the generator and the guide.
template <std::size_t STATES>
void drawsAlone(benchmark::State& state) {
  constexpr unsigned SLOT_BITS = lagfit::slotBitsFor(lagfit::stateBitsFor(STATES));
  constexpr std::uint64_t STEPS = 1000000;
  const lagfit::TransitionSampler sampler(someChain(STATES), STATES);
  numeric::RandomNumbers random(1, 0);
  const lagfit::TransitionSampler::Entry* row = sampler.rowOf(0);
  const auto step = [&](std::uint32_t high, std::uint64_t word) {
    const auto* next = sampler.next<SLOT_BITS>(row, high);
    row = next != nullptr ? next : sampler.nextByAll(row, word);
  };
  for (auto _ : state) {
    for (std::uint64_t at = 0; at < STEPS; at += 2) {
      const std::uint64_t word = random.next();
      step(static_cast<std::uint32_t>(word >> 32U), word);
      step(static_cast<std::uint32_t>(word), word);
    }
    benchmark::DoNotOptimize(row);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * STEPS));
}

}  // namespace

BENCHMARK(drawsAlone<3>)->Unit(benchmark::kMillisecond);
BENCHMARK(drawsAlone<10>)->Unit(benchmark::kMillisecond);
BENCHMARK(drawsAlone<80>)->Unit(benchmark::kMillisecond);
