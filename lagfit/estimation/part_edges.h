// What the merge needs to know of a part of the input that was counted on
// its own, a block of the pass or a shard saved by --save-counts, to join
// it to the parts before and after it: the observations on either side of
// its cuts that pairs and runs of three across them take, the lengths of
// the stretches the cuts split, and the sequences that run over them.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "lagfit/input/state_numbers.h"

namespace lagfit {

// Stretches of two observations or more, by first state and length: the
// starts and lengths a simulation of the same data draws.
using StretchLengths = std::map<std::pair<StateId, std::uint64_t>, std::uint64_t>;

struct PartEdges {
  // The stretch that the part's start cuts: its first observations (up to
  // the window), whether it ended inside the part, and then its length
  // within the part.
  std::vector<StateId> head;
  bool broken = false;
  std::uint64_t leadLength = 0;
  // The stretch open at the part's end: its first state, its length, and
  // its last observations (up to the window), oldest first.
  StateId openFirst = 0;
  std::uint64_t openLength = 0;
  std::vector<StateId> tail;
  // Stretches that began and ended inside the part.
  StretchLengths inner;
  // Sequences: whether the part's first sequence end came after an
  // observation of the part, how many sequences with an observation ended
  // after that within the part, and whether one is open at its end.
  bool sawSequenceEnd = false;
  bool leadSequenceHasObservation = false;
  std::uint64_t innerSequences = 0;
  bool openSequenceHasObservation = false;
};

}  // namespace lagfit
