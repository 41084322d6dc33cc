// One simulated data set: the stretches of the data, each from its own
// first state and of its own length, drawn step by step from the sampler
// and counted as they are drawn; a simulated sequence is never held, only
// the last few hundred states before they go to the counter.
#pragma once

#include "lagfit/estimation/block_counter.h"
#include "lagfit/markov_check/random_numbers.h"
#include "lagfit/markov_check/transition_sampler.h"

namespace lagfit {

// counter: reset; it is left to be settled.
void simulateStretches(const StretchLengths& stretches, const TransitionSampler& sampler, RandomNumbers& random,
                       BlockCounter& counter);

// The steps a simulation of these stretches draws.
std::uint64_t simulatedSteps(const StretchLengths& stretches);

}  // namespace lagfit
