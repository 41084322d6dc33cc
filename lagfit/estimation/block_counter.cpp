// The rarer events of a block: the end of a stretch or a sequence, and the
// clearing between blocks.
#include "lagfit/estimation/block_counter.h"

#include <algorithm>

namespace lagfit {

namespace {
std::size_t ringSize(std::size_t window) {
  std::size_t size = 1;
  while (size < window + 1) size *= 2;
  return size;
}
}  // namespace

BlockCounter::BlockCounter(std::size_t window)
    : counts_(window), ring_(ringSize(window)), ringMask_(ringSize(window) - 1) {}

void BlockCounter::reset() {
  const std::size_t used = statesUsed_;
  for (std::size_t k = 1; k <= counts_.window; ++k) {
    for (std::size_t from = 0; from < used; ++from) {
      std::fill_n(counts_.pairs.begin() + static_cast<std::ptrdiff_t>(TransitionCounts::pairIndex(k, from, 0)), used,
                  0U);
    }
  }
  for (std::size_t first = 0; first < used; ++first) {
    for (std::size_t middle = 0; middle < used; ++middle) {
      std::fill_n(
          counts_.triples.begin() + static_cast<std::ptrdiff_t>(TransitionCounts::tripleIndex(first, middle, 0)), used,
          0U);
    }
  }
  std::fill(counts_.visits.begin(), counts_.visits.end(), 0U);
  position_ = 0;
  statesUsed_ = 0;
  stretchFirst_ = 0;
  stretchLength_ = 0;
  head_.clear();
  brokenYet_ = false;
  leadLength_ = 0;
  inner_.clear();
  observations_ = 0;
  missingValues_ = 0;
  sawSequenceEnd_ = false;
  leadSequenceHasObservation_ = false;
  innerSequences_ = 0;
  sequenceHasObservation_ = false;
}

void BlockCounter::endStretch() {
  if (!brokenYet_) {
    brokenYet_ = true;
    leadLength_ = stretchLength_;
  } else if (stretchLength_ >= 2) {
    ++inner_[{stretchFirst_, stretchLength_}];
  }
  stretchLength_ = 0;
}

void BlockCounter::sequenceEnd() {
  endStretch();
  if (!sawSequenceEnd_) {
    sawSequenceEnd_ = true;
    leadSequenceHasObservation_ = sequenceHasObservation_;
  } else if (sequenceHasObservation_) {
    ++innerSequences_;
  }
  sequenceHasObservation_ = false;
}

std::vector<StateId> BlockCounter::tail() const {
  const std::uint64_t kept = std::min<std::uint64_t>(stretchLength_, counts_.window);
  std::vector<StateId> states;
  for (std::uint64_t back = kept; back >= 1; --back) states.push_back(ring_[(position_ - back) & ringMask_]);
  return states;
}

}  // namespace lagfit
