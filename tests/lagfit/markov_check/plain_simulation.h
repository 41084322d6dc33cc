// The bootstrap's data sets made and counted plainly, apart from the code
// that makes them fast: the documented halves of each stream's outputs in
// turn, the plain rule of the sampler, and every pair and run of three
// counted from whole stretches; and the counts of hand-written sequences
// as a run counts them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "lagfit/estimation/block_counter.h"
#include "lagfit/estimation/count_merger.h"
#include "lagfit/markov_check/transition_sampler.h"
#include "numeric/random_numbers.h"

namespace lagfit {

// The plain rule's states at both ends of the 2^32 values of X with this
// top half are the same.
inline bool decidedByHigh(const TransitionSampler& sampler, StateId from, std::uint32_t high) {
  const std::uint64_t lowest = std::uint64_t{high} << 32U;
  return sampler.draw(from, lowest) == sampler.draw(from, lowest | UINT32_MAX);
}

inline TransitionCounts plainlySimulated(const StretchLengths& stretches, const TransitionSampler& sampler,
                                         std::uint64_t seed, std::uint64_t stream, std::size_t window) {
  TransitionCounts counts(window);
  numeric::RandomNumbers random(seed, stream);
  std::vector<std::uint32_t> halves;
  const auto half = [&]() {
    if (halves.empty()) {
      const std::uint64_t output = random.next();
      halves = {static_cast<std::uint32_t>(output), static_cast<std::uint32_t>(output >> 32U)};
    }
    const std::uint32_t taken = halves.back();
    halves.pop_back();
    return taken;
  };
  for (const auto& [stretch, times] : stretches) {
    for (std::uint64_t time = 0; time < times; ++time) {
      std::vector<StateId> states{stretch.first};
      while (states.size() < stretch.second) {
        const std::uint32_t high = half();
        std::uint64_t bits = std::uint64_t{high} << 32U;
        if (!decidedByHigh(sampler, states.back(), high)) bits |= random.next() >> 32U;
        states.push_back(sampler.draw(states.back(), bits));
      }
      for (std::size_t t = 1; t < states.size(); ++t) {
        for (std::size_t k = 1; k <= std::min(t, window); ++k) {
          ++counts.pairs[TransitionCounts::pairIndex(k, states[t - k], states[t])];
        }
        if (t >= 2) ++counts.triples[TransitionCounts::tripleIndex(states[t - 2], states[t - 1], states[t])];
      }
    }
  }
  return counts;
}

// Sequences of state numbers counted as a run counts them, with this
// window, the states numbered as they are.
inline Tallies talliesOf(const std::vector<std::vector<StateId>>& sequences, std::size_t states, std::size_t window) {
  BlockCounter counter(window);
  for (const std::vector<StateId>& sequence : sequences) {
    for (const StateId state : sequence) counter.observe(state);
    counter.sequenceEnd();
  }
  counter.settle();
  CountMerger merger(window);
  std::vector<StateId> identity(states);
  for (std::size_t state = 0; state < states; ++state) identity[state] = static_cast<StateId>(state);
  merger.add(counter, identity);
  return merger.finish();
}

}  // namespace lagfit
