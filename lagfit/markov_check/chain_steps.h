// The steps of one simulated data set in turn, each drawn from the
// sampler with 32 bits of the generator's 64-bit outputs: the high half of
// an output serves one step and its low half the next, and a half left
// over at the end of a run of steps serves the next run's first. Where a
// step's 32 bits leave its state undecided, the high half of the
// generator's next output gives X's low 32 bits (its low half is not
// used), and the steps go on with the half after the undecided one.
#pragma once

#include <cstdint>

#include "lagfit/input/state_numbers.h"
#include "lagfit/markov_check/transition_sampler.h"
#include "numeric/random_numbers.h"

namespace lagfit {

// STATE_BITS: stateBitsFor(the sampler's states); Generator: one with
// next(), as RandomNumbers.
template <unsigned STATE_BITS, class Generator = numeric::RandomNumbers>
class ChainSteps {
 public:
  ChainSteps(const TransitionSampler& sampler, const Generator& random)
      : sampler_(sampler), row_(sampler.rowOf(0)), random_(random) {}

  void startAt(StateId state) { row_ = sampler_.rowOf(state); }

  // The next state.
  StateId operator()() {
    return run(1, StateId{0}, [](StateId /*before*/, StateId drawn) { return drawn; });
  }

  // The next `steps` states, each handed to count: carried =
  // count(carried, state); returns the last carried. The generator and the
  // row are copied into local variables for the run, and `carried` passes
  // from one count to the next by value: none of them has its address
  // taken, so they stay in registers.
  template <class Carried, class Count>
  Carried run(std::uint64_t steps, Carried carried, const Count& count) {
    if (steps == 0) return carried;
    Generator random = random_;
    const TransitionSampler::Entry* row = row_;
    if (lowPending_) {
      row = advance(row, static_cast<std::uint32_t>(word_), random);
      carried = count(carried, stateOf(row));
      lowPending_ = false;
      --steps;
    }
    for (; steps >= 2; steps -= 2) {
      const std::uint64_t word = random.next();
      row = advance(row, static_cast<std::uint32_t>(word >> 32U), random);
      carried = count(carried, stateOf(row));
      row = advance(row, static_cast<std::uint32_t>(word), random);
      carried = count(carried, stateOf(row));
    }
    if (steps == 1) {
      word_ = random.next();
      row = advance(row, static_cast<std::uint32_t>(word_ >> 32U), random);
      carried = count(carried, stateOf(row));
      lowPending_ = true;
    }
    random_ = random;
    row_ = row;
    return carried;
  }

  const Generator& random() const { return random_; }

 private:
  const TransitionSampler::Entry* advance(const TransitionSampler::Entry* row, std::uint32_t high,
                                          Generator& random) const {
    const TransitionSampler::Entry* next = sampler_.template next<SLOT_BITS>(row, high);
    if (next == nullptr) [[unlikely]] {
      next = sampler_.nextByAll(row, (std::uint64_t{high} << 32U) | (random.next() >> 32U));
    }
    return next;
  }
  static StateId stateOf(const TransitionSampler::Entry* row) { return TransitionSampler::stateAt<STATE_BITS>(row); }

  static constexpr unsigned SLOT_BITS = slotBitsFor(STATE_BITS);
  const TransitionSampler& sampler_;
  const TransitionSampler::Entry* row_;
  Generator random_;
  std::uint64_t word_ = 0;
  bool lowPending_ = false;
};

}  // namespace lagfit
