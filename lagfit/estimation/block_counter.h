// Counting over one block of the input, in the block's own label numbers:
// every pair up to the window apart and every run of three within the
// block's stretches of consecutive observations, and what the merge needs
// to join the block to its neighbours (part_edges.h). A stretch ends at
// every missing value and at every end of a sequence. A block may also keep
// the log of its events, for the counts the merge makes from the whole
// input in order (observation_log.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lagfit/estimation/observation_log.h"
#include "lagfit/estimation/part_edges.h"
#include "lagfit/estimation/transition_counts.h"
#include "lagfit/input/state_numbers.h"
#include "lagfit/input/zeroed_table.h"

namespace lagfit {

class BlockCounter {
 public:
  // logging: keep the log of the block's events.
  explicit BlockCounter(std::size_t window, bool logging = false);

  // Empties the counter for another block; the counts are cleared only
  // over the states the last block used.
  void reset();

  void observe(StateId state) {
    if (logging_) log_.events.push_back(state);
    count(state);
  }
  // A run of observations: while the count is packed, the observations
  // with a whole window before them are counted in a loop that keeps its
  // state in registers.
  void observeMany(const StateId* states, std::size_t count) {
    if (logging_) log_.events.insert(log_.events.end(), states, states + count);
    countMany(states, count);
  }
  void missing() {
    if (logging_) log_.events.push_back(LOG_MISSING);
    ++missingValues_;
    endStretch();
  }
  void sequenceEnd();
  // The value of the --by column from the next event on.
  void groupValue(std::string_view value) {
    if (logging_) log_.groups.push_back({log_.events.size(), std::string(value)});
  }

  // Brings the counts and the edges up to date; call it before reading them.
  void settle();

  const TransitionCounts& counts() const { return counts_; }
  const PartEdges& edges() const { return edges_; }
  const ObservationLog& log() const { return log_; }
  std::size_t statesUsed() const { return statesUsed_; }
  std::uint64_t observations() const { return observations_; }
  std::uint64_t missingValues() const { return missingValues_; }

 private:
  void count(StateId state) {
    if (stretchLength_ >= counts_.window && state < packedLimit_) {
      gramCode_ = ((gramCode_ << GRAM_BITS) | state) & gramMask_;
      ++grams_[gramCode_];
      if (++packedSinceSettle_ == SETTLE_EVERY) spreadGrams();
    } else {
      observeOneByOne(state);
    }
    if (state >= statesUsed_) statesUsed_ = static_cast<std::size_t>(state) + 1;
    ring_[position_ & ringMask_] = state;
    ++position_;
    if (stretchLength_ == 0) stretchFirst_ = state;
    ++stretchLength_;
    if (!edges_.broken && edges_.head.size() < counts_.window) edges_.head.push_back(state);
    ++observations_;
    edges_.openSequenceHasObservation = true;
  }
  void countMany(const StateId* states, std::size_t count) {
    const std::size_t window = counts_.window;
    std::size_t at = 0;
    while (at < count) {
      if (packedLimit_ == 0 || stretchLength_ < window) {
        this->count(states[at++]);
        continue;
      }
      std::uint32_t code = gramCode_;
      const std::uint32_t mask = gramMask_;
      if (packedSinceSettle_ + count > SETTLE_EVERY) spreadGrams();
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
      if (counted > 0) edges_.openSequenceHasObservation = true;
      std::size_t highest = 0;
      while (used >> highest != 0) ++highest;
      if (highest > statesUsed_) statesUsed_ = highest;
      if (at < count) this->count(states[at++]);
    }
  }
  void endStretch();
  void observeOneByOne(StateId state);
  // Spreads the packed counts over the pairs, runs of three and visits.
  void spreadGrams();

  // While every state of the block is below 16 and the window is 3 or
  // less, an observation with a whole window before it in its stretch is
  // one count of its run of window + 1 states, packed four bits a state;
  // spreadGrams() spreads those counts over the pairs, runs of three and
  // visits.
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
  PartEdges edges_;
  std::uint64_t observations_ = 0;
  std::uint64_t missingValues_ = 0;
  bool logging_;
  ObservationLog log_;
};

}  // namespace lagfit
