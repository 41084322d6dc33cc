// Joining a part to what came before: pairs whose earlier observation lies
// in the stretch open at the boundary and whose later one lies in the
// part's first stretch, then the part's own counts, then the stretch and
// sequence that stay open.
#include "lagfit/estimation/count_merger.h"

#include <algorithm>

namespace lagfit {

// Without open edges both flags start false, so the first stretch and sequence are tallied like
// the others.
CountMerger::CountMerger(std::size_t window, std::size_t edgeWindow, bool openEdges)
    : tallies_(window),
      edgeWindow_(std::min(edgeWindow, window)),
      leadStretchOpen_(openEdges),
      leadSequenceOpen_(openEdges) {}

// With open edges the first stretch to close is kept as leadLength_, not tallied, since an earlier
// part may still lengthen it. Clearing context_ keeps later pairs from reaching back over the
// break.
void CountMerger::closeStretch() {
  if (leadStretchOpen_) {
    leadStretchOpen_ = false;
    leadLength_ = openLength_;
  } else if (openLength_ >= 2) {
    ++tallies_.stretches[{openFirst_, openLength_}];
  }
  openLength_ = 0;
  context_.clear();
}

void CountMerger::closeSequence(bool hadObservation) {
  if (leadSequenceOpen_) {
    leadSequenceOpen_ = false;
    leadSequenceHasObservation_ = hadObservation;
  } else if (hadObservation) {
    ++tallies_.sequences;
  }
}

// The flag has to be read by closeSequence() before it is cleared for the next sequence.
void CountMerger::endSequence() {
  closeStretch();
  closeSequence(sequenceOpenWithObservation_);
  sequenceOpenWithObservation_ = false;
}

// Counts only what neither side could see alone. With window 3, three observations in context_ and
// three in head, the first of head pairs at distances 3, 2, 1, the second at 3, 2 and the third at
// 3: six pairs.
void CountMerger::crossBoundary(const std::vector<StateId>& head) {
  TransitionCounts& counts = tallies_.counts;
  const std::size_t window = edgeWindow_;
  const std::size_t before = context_.size();
  for (std::size_t later = 0; later < head.size() && later < window; ++later) {
    for (std::size_t earlier = before > window - later ? before - (window - later) : 0; earlier < before; ++earlier) {
      const std::size_t distance = before - earlier + later;
      ++counts.pairs[TransitionCounts::pairIndex(distance, context_[earlier], head[later])];
    }
  }
  // Runs of three with their first observation before the boundary and
  // their last after it.
  std::vector<StateId> joined(context_.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(before, 2)),
                              context_.end());
  const std::size_t kept = joined.size();
  joined.insert(joined.end(), head.begin(),
                head.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(head.size(), 2)));
  // With a, b before the boundary and c, d after it, this counts a b c and b c d. Starting below
  // kept leaves out runs wholly inside head, which are in the part's own counts.
  for (std::size_t first = 0; first < kept && first + 2 < joined.size(); ++first) {
    ++counts.triples[TransitionCounts::tripleIndex(joined[first], joined[first + 1], joined[first + 2])];
  }
}

void CountMerger::add(const BlockCounter& block, const std::vector<StateId>& stateOf) {
  add(block.counts(), block.statesUsed(), block.observations(), block.missingValues(), block.edges(), stateOf);
}

void CountMerger::add(const PartCounts& part, const std::vector<StateId>& stateOf) {
  add(part.counts, part.statesUsed, part.observations, part.missingValues, part.edges, stateOf);
}

// The order matters: the crossing pairs need context_ as the earlier parts left it, and the edges
// are joined only afterwards. stateOf must cover every local state below used.
void CountMerger::add(const TransitionCounts& own, std::size_t used, std::uint64_t observations, std::uint64_t missing,
                      const PartEdges& edges, const std::vector<StateId>& stateOf) {
  TransitionCounts& counts = tallies_.counts;
  // Lags that the part does not hold, or that lie beyond the edge window, are not read from it.
  const std::size_t window = std::min(edgeWindow_, own.window);

  std::vector<StateId> head;
  head.reserve(edges.head.size());
  for (const StateId local : edges.head) head.push_back(stateOf[local]);
  crossBoundary(head);
  // Has to come before closeStretch() below, which ends the lead stretch. Several short parts may
  // fill leadHead_ together: with edge window 3, two unbroken parts of two observations give the
  // first three.
  if (leadStretchOpen_) {
    for (std::size_t at = 0; at < head.size() && leadHead_.size() < edgeWindow_; ++at) leadHead_.push_back(head[at]);
  }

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
  tallies_.observations += observations;
  tallies_.missingValues += missing;

  std::vector<StateId> tail;
  tail.reserve(edges.tail.size());
  for (const StateId local : edges.tail) tail.push_back(stateOf[local]);
  // An unbroken part only lengthens the open stretch: 5 observations and then 3 make one of 8,
  // which keeps its first state. openFirst_ is set only if nothing was open, so the test must
  // precede the addition.
  if (!edges.broken) {
    if (openLength_ == 0 && edges.openLength > 0) openFirst_ = stateOf[edges.openFirst];
    openLength_ += edges.openLength;
    context_.insert(context_.end(), tail.begin(), tail.end());
    // Several short parts can add up to more than the edge window; the oldest observations are
    // dropped.
    if (context_.size() > edgeWindow_)
      context_.erase(context_.begin(), context_.end() - static_cast<std::ptrdiff_t>(edgeWindow_));
  } else {
    // The part's lead stretch completes the open one, so 4 open and 3 leading are closed as a
    // single stretch of 7. A leadLength above 0 means head is not empty.
    if (openLength_ == 0 && edges.leadLength > 0) openFirst_ = head.front();
    openLength_ += edges.leadLength;
    closeStretch();
    for (const auto& [stretch, times] : edges.inner) {
      tallies_.stretches[{stateOf[stretch.first], stretch.second}] += times;
    }
    openLength_ = edges.openLength;
    // With no stretch open at the part's end, openFirst may be left over from an earlier stretch,
    // so it is not used.
    if (openLength_ > 0) openFirst_ = stateOf[edges.openFirst];
    // A break lies between the old context and this tail, so the tail replaces it rather than
    // being appended.
    context_ = tail;
    if (context_.size() > edgeWindow_)
      context_.erase(context_.begin(), context_.end() - static_cast<std::ptrdiff_t>(edgeWindow_));
  }

  if (!edges.sawSequenceEnd) {
    sequenceOpenWithObservation_ = sequenceOpenWithObservation_ || edges.openSequenceHasObservation;
  } else {
    // The sequence that ends here may have begun in an earlier part; it counts as holding an
    // observation if either side had one.
    closeSequence(sequenceOpenWithObservation_ || edges.leadSequenceHasObservation);
    tallies_.sequences += edges.innerSequences;
    sequenceOpenWithObservation_ = edges.openSequenceHasObservation;
  }
}

// The end of the input closes whatever is still open. The tallies are moved out, so the merger is
// spent afterwards.
Tallies CountMerger::finish() {
  endSequence();
  return std::move(tallies_);
}

// Nothing is closed here, so the result can go through add() again, as closedCounts() does. It
// relies on openEdges having been true; otherwise the edges would read as broken from the start.
PartCounts CountMerger::finishOpen(std::size_t states) {
  PartCounts part(tallies_.counts.window);
  part.counts = std::move(tallies_.counts);
  part.statesUsed = states;
  part.observations = tallies_.observations;
  part.missingValues = tallies_.missingValues;
  PartEdges& edges = part.edges;
  edges.head = leadHead_;
  // If the lead stretch never closed, the whole input is one stretch: broken is false, leadLength
  // stays 0 and openLength holds its full length.
  edges.broken = !leadStretchOpen_;
  edges.leadLength = leadLength_;
  edges.openFirst = openFirst_;
  edges.openLength = openLength_;
  edges.tail = context_;
  edges.inner = std::move(tallies_.stretches);
  edges.sawSequenceEnd = !leadSequenceOpen_;
  edges.leadSequenceHasObservation = leadSequenceHasObservation_;
  // The first sequence and the one still open were never added to this tally, so it holds just the
  // inner ones.
  edges.innerSequences = tallies_.sequences;
  edges.openSequenceHasObservation = sequenceOpenWithObservation_;
  return part;
}

}  // namespace lagfit
