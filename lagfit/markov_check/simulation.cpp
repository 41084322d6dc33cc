// The stretches follow one another in the counter with a missing value
// between them, so that no pair or run of three is counted across.
#include "lagfit/markov_check/simulation.h"

namespace lagfit {

namespace {

constexpr std::size_t RUN = 512;

// The generator is copied into a local variable for the stretch, so that
// its state stays in registers across the sampler's rare calls.
void simulateStretch(StateId first, std::uint64_t length, const TransitionSampler& sampler, RandomNumbers& shared,
                     BlockCounter& counter) {
  RandomNumbers random = shared;
  StateId run[RUN];
  std::uint32_t place = sampler.placeOf(first);
  run[0] = first;
  std::size_t pending = 1;
  std::uint64_t left = length - 1;
  while (left > 0) {
    const std::size_t room = RUN - pending;
    const std::size_t steps = left < room ? static_cast<std::size_t>(left) : room;
    for (std::size_t step = 0; step < steps; ++step) {
      place = sampler.next(place, random.next());
      run[pending + step] = sampler.stateAt(place);
    }
    pending += steps;
    left -= steps;
    if (pending == RUN) {
      counter.observeMany(run, pending);
      pending = 0;
    }
  }
  counter.observeMany(run, pending);
  counter.missing();
  shared = random;
}

}  // namespace

void simulateStretches(const StretchLengths& stretches, const TransitionSampler& sampler, RandomNumbers& random,
                       BlockCounter& counter) {
  for (const auto& [stretch, times] : stretches) {
    for (std::uint64_t time = 0; time < times; ++time)
      simulateStretch(stretch.first, stretch.second, sampler, random, counter);
  }
}

std::uint64_t simulatedSteps(const StretchLengths& stretches) {
  std::uint64_t steps = 0;
  for (const auto& [stretch, times] : stretches) steps += (stretch.second - 1) * times;
  return steps;
}

}  // namespace lagfit
