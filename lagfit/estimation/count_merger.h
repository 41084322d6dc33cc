// The counts of the whole input, from its parts in order: each part's own
// counts, renumbered to the run's state numbers, and the pairs and runs of
// three that cross from one part into the next. Sums of whole numbers, so
// the totals do not depend on how the input was cut. The parts are the
// blocks of the counting pass, or the shards that --save-counts kept;
// a merger with open edges leaves the first stretch and sequence of what it
// merged, and the last, open, so that what it made is itself a part.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lagfit/estimation/block_counter.h"
#include "lagfit/estimation/part_edges.h"
#include "lagfit/estimation/transition_counts.h"

namespace lagfit {

// What count tables hold, read in place of observations, which hold it all.
struct TableCoverage {
  std::vector<bool> lags;  // lags[k]: the k-step counts are given
  bool triples = false;    // the runs of three are given
};

struct Tallies {
  explicit Tallies(std::size_t window) : counts(window) {}
  TransitionCounts counts;
  StretchLengths stretches;
  std::uint64_t observations = 0;
  std::uint64_t missingValues = 0;
  std::uint64_t sequences = 0;
  // The input began with a UTF-8 byte-order mark, which was skipped.
  bool byteOrderMark = false;
  // Where the counts came from count tables: what they hold. Without
  // observations there are no sequences, stretches or missing values.
  std::optional<TableCoverage> table;

  bool holdsLag(std::size_t k) const { return !table || (k < table->lags.size() && table->lags[k]); }
  bool holdsTriples() const { return !table || table->triples; }
  bool holdsSequences() const { return !table; }
};

// A part counted on its own, in its own state numbers (0 to statesUsed - 1).
struct PartCounts {
  explicit PartCounts(std::size_t window) : counts(window) {}
  TransitionCounts counts;
  std::size_t statesUsed = 0;
  std::uint64_t observations = 0;
  std::uint64_t missingValues = 0;
  PartEdges edges;
};

class CountMerger {
 public:
  // window: the largest lag of the counts; edgeWindow, at most window: the
  // largest lag counted across the parts' edges, and the most observations
  // a part's edges hold. The pairs beyond edgeWindow are the caller's.
  CountMerger(std::size_t window, std::size_t edgeWindow, bool openEdges = false);
  explicit CountMerger(std::size_t window) : CountMerger(window, window) {}

  // A sequence ends between the last part and the next one.
  void endSequence();

  // The next part; stateOf[local] is the run's number of the part's state
  // `local`. A block is settled first.
  void add(const BlockCounter& block, const std::vector<StateId>& stateOf);
  void add(const PartCounts& part, const std::vector<StateId>& stateOf);

  // The counts so far, for the pairs beyond edgeWindow.
  TransitionCounts& counts() { return tallies_.counts; }

  // The totals, once every part has been added.
  Tallies finish();
  // With open edges: what was merged, as one part of `states` states.
  PartCounts finishOpen(std::size_t states);

 private:
  void add(const TransitionCounts& own, std::size_t used, std::uint64_t observations, std::uint64_t missing,
           const PartEdges& edges, const std::vector<StateId>& stateOf);
  void closeStretch();
  void crossBoundary(const std::vector<StateId>& head);
  void closeSequence(bool hadObservation);

  Tallies tallies_;
  std::size_t edgeWindow_;
  // The last observations (up to the edge window) of the stretch open
  // between parts, oldest first, with its first state and length.
  std::vector<StateId> context_;
  StateId openFirst_ = 0;
  std::uint64_t openLength_ = 0;
  bool sequenceOpenWithObservation_ = false;
  // With open edges, the first stretch and the first sequence while they
  // are open, and what they were once closed.
  bool leadStretchOpen_;
  bool leadSequenceOpen_;
  std::vector<StateId> leadHead_;
  std::uint64_t leadLength_ = 0;
  bool leadSequenceHasObservation_ = false;
};

}  // namespace lagfit
