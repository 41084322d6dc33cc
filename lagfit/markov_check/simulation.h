// One simulated data set: the stretches of the data, each from its own
// first state and of its own length, drawn step by step from the sampler
// and counted as they are drawn; a simulated sequence is never held.
//
// The random numbers: each 64-bit output of the data set's stream serves
// two steps, its high half first, in the order of the steps through the
// stretches (the stretches in the order of StretchLengths, by first state
// and then length, each as often as the data have it). Where a step's 32
// bits leave its state undecided, the high half of the stream's next
// output gives X's low 32 bits, and the steps go on with the half after
// the one that was undecided.
#pragma once

#include "lagfit/estimation/block_counter.h"
#include "lagfit/markov_check/simulation_counter.h"
#include "lagfit/markov_check/transition_sampler.h"
#include "numeric/random_numbers.h"

namespace lagfit {

// counter: reset, of the sampler's states; it is left to be settled.
void simulateStretches(const StretchLengths& stretches, const TransitionSampler& sampler,
                       numeric::RandomNumbers& random, SimulationCounter& counter);

// The steps a simulation of these stretches draws.
std::uint64_t simulatedSteps(const StretchLengths& stretches);

}  // namespace lagfit
