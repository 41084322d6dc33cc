// The loops are made once for each number of bits a state takes and each
// way of counting the lags, so that every shift of a step is a constant
// and each loop has the registers to itself.
#include "lagfit/markov_check/simulation.h"

#include "lagfit/markov_check/chain_steps.h"

namespace lagfit {

namespace {

// One ChainSteps draws all the stretches in turn, so a half output left over by one stretch can
// serve the next, as the order of the random numbers requires.
template <unsigned STATE_BITS, BeyondTable BEYOND>
void simulateWith(const StretchLengths& stretches, const TransitionSampler& sampler, numeric::RandomNumbers& random,
                  SimulationCounter& counter) {
  ChainSteps<STATE_BITS> steps(sampler, random);
  for (const auto& [stretch, times] : stretches) {
    for (std::uint64_t time = 0; time < times; ++time) {
      steps.startAt(stretch.first);
      // The same first state goes to the steps, which draw onward from it, and to the counter,
      // which takes it as the observation before the first draw.
      counter.countStretch<STATE_BITS, BEYOND>(stretch.first, stretch.second, steps);
    }
  }
  // Leaves the caller's generator where the steps ended.
  random = steps.random();
}

// Turns the counter's run-time choice into a template argument. The counter itself must be asked:
// countBody does not check the loop it is given, and the one for ONE_LAG has its window built in.
template <unsigned STATE_BITS>
void simulateWith(const StretchLengths& stretches, const TransitionSampler& sampler, numeric::RandomNumbers& random,
                  SimulationCounter& counter) {
  switch (counter.beyondTable()) {
    case BeyondTable::NONE:
      return simulateWith<STATE_BITS, BeyondTable::NONE>(stretches, sampler, random, counter);
    case BeyondTable::ONE_LAG:
      return simulateWith<STATE_BITS, BeyondTable::ONE_LAG>(stretches, sampler, random, counter);
    case BeyondTable::FROM_CODE:
      return simulateWith<STATE_BITS, BeyondTable::FROM_CODE>(stretches, sampler, random, counter);
    case BeyondTable::FROM_RING:
      break;
  }
  simulateWith<STATE_BITS, BeyondTable::FROM_RING>(stretches, sampler, random, counter);
}

}  // namespace

void simulateStretches(const StretchLengths& stretches, const TransitionSampler& sampler,
                       numeric::RandomNumbers& random, SimulationCounter& counter) {
  // The width must be the one the counter was built with, since its masks and lag tables are laid
  // out for it.
  switch (stateBitsFor(counter.states())) {
    case 1:
      return simulateWith<1>(stretches, sampler, random, counter);
    case 2:
      return simulateWith<2>(stretches, sampler, random, counter);
    case 3:
      return simulateWith<3>(stretches, sampler, random, counter);
    case 4:
      return simulateWith<4>(stretches, sampler, random, counter);
    case 5:
      return simulateWith<5>(stretches, sampler, random, counter);
    case 6:
      return simulateWith<6>(stretches, sampler, random, counter);
    // 7 bits hold the state numbers 0 to 127.
    default:
      return simulateWith<7>(stretches, sampler, random, counter);
  }
}

// A stretch of 5 observations taken 3 times adds 12. The subtraction is unsigned, so a length must
// be at least 1.
std::uint64_t simulatedSteps(const StretchLengths& stretches) {
  std::uint64_t steps = 0;
  for (const auto& [stretch, times] : stretches) steps += (stretch.second - 1) * times;
  return steps;
}

}  // namespace lagfit
