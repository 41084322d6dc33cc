// Joining a block to what came before: pairs whose earlier observation lies
// in the stretch open at the boundary and whose later one lies in the
// block's first stretch, then the block's own counts, then the stretch and
// sequence that stay open.
#include "lagfit/estimation/count_merger.h"

#include <algorithm>

namespace lagfit {

CountMerger::CountMerger(std::size_t window) : tallies_(window) {}

void CountMerger::closeStretch() {
  if (openLength_ >= 2) ++tallies_.stretches[{openFirst_, openLength_}];
  openLength_ = 0;
  context_.clear();
}

void CountMerger::endSequence() {
  closeStretch();
  if (sequenceOpenWithObservation_) ++tallies_.sequences;
  sequenceOpenWithObservation_ = false;
}

void CountMerger::crossBoundary(const std::vector<StateId>& head) {
  TransitionCounts& counts = tallies_.counts;
  const std::size_t window = counts.window;
  const std::size_t before = context_.size();
  for (std::size_t later = 0; later < head.size(); ++later) {
    for (std::size_t earlier = 0; earlier < before; ++earlier) {
      const std::size_t distance = before - earlier + later;
      if (distance <= window) ++counts.pairs[TransitionCounts::pairIndex(distance, context_[earlier], head[later])];
    }
  }
  // Runs of three with their first observation before the boundary and
  // their last after it.
  std::vector<StateId> joined(context_);
  joined.insert(joined.end(), head.begin(), head.end());
  for (std::size_t first = before >= 2 ? before - 2 : 0; first < before && first + 2 < joined.size(); ++first) {
    ++counts.triples[TransitionCounts::tripleIndex(joined[first], joined[first + 1], joined[first + 2])];
  }
}

void CountMerger::add(const BlockCounter& block, const std::vector<StateId>& stateOf) {
  TransitionCounts& counts = tallies_.counts;
  const TransitionCounts& own = block.counts();
  const std::size_t used = block.statesUsed();
  const std::size_t window = counts.window;

  std::vector<StateId> head;
  for (const StateId local : block.head()) head.push_back(stateOf[local]);
  crossBoundary(head);

  for (std::size_t from = 0; from < used; ++from) {
    counts.visits[stateOf[from]] += own.visits[from];
    for (std::size_t to = 0; to < used; ++to) {
      for (std::size_t k = 1; k <= window; ++k) {
        counts.pairs[TransitionCounts::pairIndex(k, stateOf[from], stateOf[to])] += own.pair(k, from, to);
      }
      for (std::size_t last = 0; last < used; ++last) {
        counts.triples[TransitionCounts::tripleIndex(stateOf[from], stateOf[to], stateOf[last])] +=
            own.triple(from, to, last);
      }
    }
  }
  tallies_.observations += block.observations();
  tallies_.missingValues += block.missingValues();

  std::vector<StateId> tail;
  for (const StateId local : block.tail()) tail.push_back(stateOf[local]);
  if (!block.broken()) {
    if (openLength_ == 0 && block.openLength() > 0) openFirst_ = stateOf[block.openFirst()];
    openLength_ += block.openLength();
    context_.insert(context_.end(), tail.begin(), tail.end());
    if (context_.size() > window)
      context_.erase(context_.begin(), context_.end() - static_cast<std::ptrdiff_t>(window));
  } else {
    if (openLength_ == 0 && block.leadLength() > 0) openFirst_ = head.front();
    openLength_ += block.leadLength();
    closeStretch();
    for (const auto& [stretch, times] : block.innerStretches()) {
      tallies_.stretches[{stateOf[stretch.first], stretch.second}] += times;
    }
    openLength_ = block.openLength();
    if (openLength_ > 0) openFirst_ = stateOf[block.openFirst()];
    context_ = tail;
  }

  if (!block.sawSequenceEnd()) {
    sequenceOpenWithObservation_ = sequenceOpenWithObservation_ || block.openSequenceHasObservation();
  } else {
    if (sequenceOpenWithObservation_ || block.leadSequenceHasObservation()) ++tallies_.sequences;
    tallies_.sequences += block.innerSequences();
    sequenceOpenWithObservation_ = block.openSequenceHasObservation();
  }
}

Tallies CountMerger::finish() {
  endSequence();
  return std::move(tallies_);
}

}  // namespace lagfit
