// The counts a run gathers, by state number from 0: how often each state was
// observed (the pairs 0 apart), the pairs k apart within a sequence for
// k = 1 to the window, and the runs of three consecutive observations. The
// tables have room for the largest chain, 80 states, whatever the number in
// use, so that they never move while counting goes on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lagfit/input/state_numbers.h"
#include "lagfit/input/zeroed_table.h"

namespace lagfit {

// The tables have room for 80 states while most runs use few.
using CountTable = ZeroedTable<std::uint64_t>;

struct TransitionCounts {
  explicit TransitionCounts(std::size_t largestLag)
      : window(largestLag),
        visits(MAX_STATES),
        pairs(largestLag * MAX_STATES * MAX_STATES),
        triples(MAX_STATES * MAX_STATES * MAX_STATES) {}

  // The largest distance k of the pairs counted, 2 or more.
  std::size_t window;
  CountTable visits;
  CountTable pairs;
  CountTable triples;

  static std::size_t pairIndex(std::size_t k, std::size_t from, std::size_t to) {
    return ((k - 1) * MAX_STATES + from) * MAX_STATES + to;
  }
  static std::size_t tripleIndex(std::size_t first, std::size_t middle, std::size_t last) {
    return (first * MAX_STATES + middle) * MAX_STATES + last;
  }
  std::uint64_t pair(std::size_t k, std::size_t from, std::size_t to) const { return pairs[pairIndex(k, from, to)]; }
  std::uint64_t triple(std::size_t first, std::size_t middle, std::size_t last) const {
    return triples[tripleIndex(first, middle, last)];
  }
};

}  // namespace lagfit
