// The counts of the whole input, from its blocks in order: each block's own
// counts, renumbered to the run's state numbers, and the pairs and runs of
// three that cross from one block into the next. Sums of whole numbers, so
// the totals do not depend on how the input was cut into blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "lagfit/estimation/block_counter.h"
#include "lagfit/estimation/transition_counts.h"

namespace lagfit {

struct Tallies {
  explicit Tallies(std::size_t window) : counts(window) {}
  TransitionCounts counts;
  StretchLengths stretches;
  std::uint64_t observations = 0;
  std::uint64_t missingValues = 0;
  std::uint64_t sequences = 0;
  // The input began with a UTF-8 byte-order mark, which was skipped.
  bool byteOrderMark = false;
};

class CountMerger {
 public:
  explicit CountMerger(std::size_t window);

  // A sequence ends between the last block and the next one.
  void endSequence();

  // The next block; stateOf[local] is the run's number of the block's
  // label `local`.
  void add(const BlockCounter& block, const std::vector<StateId>& stateOf);

  // The totals, once every block has been added.
  Tallies finish();

 private:
  void closeStretch();
  void crossBoundary(const std::vector<StateId>& head);

  Tallies tallies_;
  // The last observations (up to the window) of the stretch open between
  // blocks, oldest first, with its first state and length.
  std::vector<StateId> context_;
  StateId openFirst_ = 0;
  std::uint64_t openLength_ = 0;
  bool sequenceOpenWithObservation_ = false;
};

}  // namespace lagfit
