// The rarer events of a block: the end of a stretch or a sequence, and the
// clearing between blocks.
#include "lagfit/estimation/block_counter.h"

#include <algorithm>

namespace lagfit {

namespace {
// Smallest power of two above the window, so that a mask can stand in for a modulo even when the
// position wraps: window 3 gives 4, window 4 gives 8.
std::size_t ringSize(std::size_t window) {
  std::size_t size = 1;
  while (size < window + 1) size *= 2;
  return size;
}
}  // namespace

BlockCounter::BlockCounter(std::size_t window, bool logging)
    : counts_(window), ring_(ringSize(window)), ringMask_(ringSize(window) - 1), logging_(logging) {
  // One table entry for each possible run of window + 1 states: window 3 gives 16 bits and 65536
  // entries. For a wider window the table stays empty and packedLimit_ stays 0, which sends every
  // observation through observeOneByOne().
  if (window <= LARGEST_PACKED_WINDOW) {
    const unsigned bits = GRAM_BITS * static_cast<unsigned>(window + 1);
    grams_ = ZeroedTable<std::uint32_t>(std::size_t{1} << bits);
    gramMask_ = static_cast<std::uint32_t>((std::uint64_t{1} << bits) - 1U);
    packedLimit_ = PACKED_STATES;
  }
}

// Runs before count() stores the state, so position_ - 1 is still the previous observation and
// stretchLength_ leaves the new one out.
void BlockCounter::observeOneByOne(StateId state) {
  // The first state too large for four bits ends packing for the rest of the block; reset() allows
  // it again.
  if (packedLimit_ != 0 && state >= packedLimit_) {
    spreadGrams();
    packedLimit_ = 0;
  }
  const std::size_t window = counts_.window;
  // Lags stop at the start of the stretch, so no pair spans a missing value or a sequence end:
  // with window 3 and one observation before, only lag 1 is counted.
  const std::size_t reach = stretchLength_ < window ? static_cast<std::size_t>(stretchLength_) : window;
  ++counts_.visits[state];
  for (std::size_t k = 1; k <= reach; ++k) {
    ++counts_.pairs[TransitionCounts::pairIndex(k, ring_[(position_ - k) & ringMask_], state)];
  }
  if (reach >= 2) {
    ++counts_.triples[TransitionCounts::tripleIndex(ring_[(position_ - 2) & ringMask_],
                                                    ring_[(position_ - 1) & ringMask_], state)];
  }
  // Kept up here too, so that the code already holds the last window states when packing takes
  // over: with window 2, states 1, 2, 3 give 0x001, 0x012, then the packed 0x123.
  if (packedLimit_ != 0) gramCode_ = ((gramCode_ << GRAM_BITS) | state) & gramMask_;
}

void BlockCounter::spreadGrams() {
  // Every count of a run is spread, and cleared, by the spread after it.
  if (packedSinceSettle_ == 0) return;
  const std::size_t window = counts_.window;
  const std::uint32_t stateMask = PACKED_STATES - 1;
  std::size_t states[LARGEST_PACKED_WINDOW + 1];
  packedSinceSettle_ = 0;
  for (std::size_t code = 0; code < grams_.size(); ++code) {
    const std::uint64_t times = grams_[code];
    if (times == 0) continue;
    grams_[code] = 0;
    // states[window] is the latest observation, states[0] the earliest.
    for (std::size_t at = 0; at <= window; ++at) {
      states[window - at] = (code >> (GRAM_BITS * at)) & stateMask;
    }
    // Only the latest state gets the visit, since the earlier ones were counted when they were
    // latest themselves. Five runs 0x123 at window 2 add 5 to visits of 3, to lag 1 from 2 to 3,
    // to lag 2 from 1 to 3, and to the triple 1, 2, 3.
    const std::size_t latest = states[window];
    counts_.visits[latest] += times;
    for (std::size_t k = 1; k <= window; ++k)
      counts_.pairs[TransitionCounts::pairIndex(k, states[window - k], latest)] += times;
    counts_.triples[TransitionCounts::tripleIndex(states[window - 2], states[window - 1], latest)] += times;
  }
}

void BlockCounter::settle() {
  spreadGrams();
  edges_.openFirst = stretchFirst_;
  edges_.openLength = stretchLength_;
  // The tail is the end of the open stretch, oldest first, and is empty when none is open; a
  // stretch of 5 with window 3 leaves its last 3.
  const auto kept = static_cast<std::size_t>(std::min<std::uint64_t>(stretchLength_, counts_.window));
  edges_.tail.clear();
  for (std::size_t back = kept; back >= 1; --back) edges_.tail.push_back(ring_[(position_ - back) & ringMask_]);
}

void BlockCounter::reset() {
  // Cells outside this range were never raised by the last block, so clearing up to statesUsed_ is
  // enough, provided it is read before it is zeroed below.
  const std::size_t used = statesUsed_;
  for (std::size_t k = 1; k <= counts_.window; ++k) {
    for (std::size_t from = 0; from < used; ++from) {
      std::fill_n(counts_.pairs.data() + TransitionCounts::pairIndex(k, from, 0), used, 0U);
    }
  }
  for (std::size_t first = 0; first < used; ++first) {
    for (std::size_t middle = 0; middle < used; ++middle) {
      std::fill_n(counts_.triples.data() + TransitionCounts::tripleIndex(first, middle, 0), used, 0U);
    }
  }
  std::fill_n(counts_.visits.data(), counts_.visits.size(), 0U);
  // After a spread the table is already zero; it needs clearing only if packed counts were left in
  // it.
  if (packedSinceSettle_ > 0) std::fill_n(grams_.data(), grams_.size(), 0U);
  packedSinceSettle_ = 0;
  gramCode_ = 0;
  packedLimit_ = grams_.size() == 0 ? 0 : PACKED_STATES;
  position_ = 0;
  statesUsed_ = 0;
  stretchFirst_ = 0;
  stretchLength_ = 0;
  edges_.head.clear();
  edges_.broken = false;
  edges_.leadLength = 0;
  edges_.inner.clear();
  edges_.sawSequenceEnd = false;
  edges_.leadSequenceHasObservation = false;
  edges_.innerSequences = 0;
  edges_.openSequenceHasObservation = false;
  observations_ = 0;
  missingValues_ = 0;
  log_.clear();
}

// The first break fixes the lead stretch, even at length 0, because it may continue one from the
// part before. Later stretches of 0 or 1 observations are not recorded.
void BlockCounter::endStretch() {
  if (!edges_.broken) {
    edges_.broken = true;
    edges_.leadLength = stretchLength_;
  } else if (stretchLength_ >= 2) {
    ++edges_.inner[{stretchFirst_, stretchLength_}];
  }
  stretchLength_ = 0;
}

void BlockCounter::sequenceEnd() {
  if (logging_) log_.events.push_back(LOG_SEQUENCE_END);
  endStretch();
  // As with stretches, the first sequence to end may have begun in an earlier part, so only
  // whether it held an observation is kept; later empty ones are not counted.
  if (!edges_.sawSequenceEnd) {
    edges_.sawSequenceEnd = true;
    edges_.leadSequenceHasObservation = edges_.openSequenceHasObservation;
  } else if (edges_.openSequenceHasObservation) {
    ++edges_.innerSequences;
  }
  edges_.openSequenceHasObservation = false;
}

}  // namespace lagfit
