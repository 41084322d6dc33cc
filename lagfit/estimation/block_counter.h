// Counting over one block of the input, in the block's own label numbers:
// every pair up to the window apart and every run of three within the
// block's stretches of consecutive observations, and what the merge needs
// to join the block to its neighbours (the first and last observations of
// the stretches cut by the block's ends, and the lengths of the stretches).
// A stretch ends at every missing value and at every end of a sequence.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "lagfit/estimation/transition_counts.h"
#include "lagfit/input/state_numbers.h"
#include "lagfit/input/zeroed_table.h"

namespace lagfit {

// Stretches of two observations or more, by first state and length: the
// starts and lengths a simulation of the same data draws.
using StretchLengths = std::map<std::pair<StateId, std::uint64_t>, std::uint64_t>;

class BlockCounter {
 public:
  explicit BlockCounter(std::size_t window);

  // Empties the counter for another block; the counts are cleared only
  // over the states the last block used.
  void reset();

  void observe(StateId state) {
    if (stretchLength_ >= counts_.window && state < packedLimit_) {
      gramCode_ = ((gramCode_ << GRAM_BITS) | state) & gramMask_;
      ++grams_[gramCode_];
      if (++packedSinceSettle_ == SETTLE_EVERY) settle();
    } else {
      observeOneByOne(state);
    }
    if (state >= statesUsed_) statesUsed_ = static_cast<std::size_t>(state) + 1;
    ring_[position_ & ringMask_] = state;
    ++position_;
    if (stretchLength_ == 0) stretchFirst_ = state;
    ++stretchLength_;
    if (!brokenYet_ && head_.size() < counts_.window) head_.push_back(state);
    ++observations_;
    sequenceHasObservation_ = true;
  }
  // A run of observations: while the count is packed, the observations
  // with a whole window before them are counted in a loop that keeps its
  // state in registers.
  void observeMany(const StateId* states, std::size_t count) {
    const std::size_t window = counts_.window;
    std::size_t at = 0;
    while (at < count) {
      if (packedLimit_ == 0 || stretchLength_ < window) {
        observe(states[at++]);
        continue;
      }
      std::uint32_t code = gramCode_;
      const std::uint32_t mask = gramMask_;
      if (packedSinceSettle_ + count > SETTLE_EVERY) settle();
      packedSinceSettle_ += count;
      std::uint32_t* const grams = grams_.data();
      std::uint32_t used = 0;
      const std::size_t first = at;
      while (at < count && states[at] < PACKED_STATES) {
        code = ((code << GRAM_BITS) | states[at]) & mask;
        ++grams[code];
        used |= 1U << states[at];
        ++at;
      }
      const std::size_t counted = at - first;
      gramCode_ = code;
      for (std::size_t back = std::min(counted, window); back >= 1; --back) {
        ring_[(position_ + counted - back) & ringMask_] = states[at - back];
      }
      position_ += counted;
      stretchLength_ += counted;
      observations_ += counted;
      if (counted > 0) sequenceHasObservation_ = true;
      std::size_t highest = 0;
      while (used >> highest != 0) ++highest;
      if (highest > statesUsed_) statesUsed_ = highest;
      if (at < count) observe(states[at++]);
    }
  }
  void missing() {
    ++missingValues_;
    endStretch();
  }
  void sequenceEnd();

  // Brings the counts up to date; call it before reading them.
  void settle();

  const TransitionCounts& counts() const { return counts_; }
  std::size_t statesUsed() const { return statesUsed_; }
  std::uint64_t observations() const { return observations_; }
  std::uint64_t missingValues() const { return missingValues_; }

  // The stretch that the block's start cuts: its first observations (up to
  // the window), and its whole length within the block.
  const std::vector<StateId>& head() const { return head_; }
  bool broken() const { return brokenYet_; }
  std::uint64_t leadLength() const { return leadLength_; }
  // The stretch open at the block's end: its first state, its length, and
  // its last observations (up to the window), oldest first.
  StateId openFirst() const { return stretchFirst_; }
  std::uint64_t openLength() const { return stretchLength_; }
  std::vector<StateId> tail() const;
  // Stretches that began and ended inside the block.
  const StretchLengths& innerStretches() const { return inner_; }

  // Sequences: whether the block's first sequence end came after an
  // observation of the block, how many sequences with an observation ended
  // after that within the block, and whether one is open at its end.
  bool sawSequenceEnd() const { return sawSequenceEnd_; }
  bool leadSequenceHasObservation() const { return leadSequenceHasObservation_; }
  std::uint64_t innerSequences() const { return innerSequences_; }
  bool openSequenceHasObservation() const { return sequenceHasObservation_; }

 private:
  void endStretch();
  void observeOneByOne(StateId state);

  // While every state of the block is below 16 and the window is 3 or
  // less, an observation with a whole window before it in its stretch is
  // one count of its run of window + 1 states, packed four bits a state;
  // settle() spreads those counts over the pairs, runs of three and visits.
  static constexpr unsigned GRAM_BITS = 4;
  static constexpr std::size_t PACKED_STATES = std::size_t{1} << GRAM_BITS;
  static constexpr std::size_t LARGEST_PACKED_WINDOW = 3;

  TransitionCounts counts_;
  // 32-bit counts keep the table small; they are spread before they can
  // overflow.
  static constexpr std::uint64_t SETTLE_EVERY = std::uint64_t{1} << 31U;
  ZeroedTable<std::uint32_t> grams_{0};
  std::uint64_t packedSinceSettle_ = 0;
  std::uint32_t gramCode_ = 0;
  std::uint32_t gramMask_ = 0;
  std::size_t packedLimit_ = 0;
  std::vector<StateId> ring_;
  std::size_t ringMask_;
  std::size_t position_ = 0;  // wraps; only its low bits index the ring
  std::size_t statesUsed_ = 0;
  StateId stretchFirst_ = 0;
  std::uint64_t stretchLength_ = 0;
  std::vector<StateId> head_;
  bool brokenYet_ = false;
  std::uint64_t leadLength_ = 0;
  StretchLengths inner_;
  std::uint64_t observations_ = 0;
  std::uint64_t missingValues_ = 0;
  bool sawSequenceEnd_ = false;
  bool leadSequenceHasObservation_ = false;
  std::uint64_t innerSequences_ = 0;
  bool sequenceHasObservation_ = false;
};

}  // namespace lagfit
