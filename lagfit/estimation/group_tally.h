// The counts of one group of the homogeneity test, a value of the --by
// column or one part of every sequence: its one-step counts, and its
// stretches by first state and length, which the test's bootstrap draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lagfit/estimation/part_edges.h"
#include "lagfit/input/state_numbers.h"

namespace lagfit {

struct GroupTally {
  explicit GroupTally(std::string groupName) : name(std::move(groupName)), pairs(MAX_STATES * MAX_STATES, 0) {}
  std::string name;
  std::vector<std::uint64_t> pairs;  // [from * MAX_STATES + to]
  StretchLengths stretches;
  std::uint64_t transitions() const {
    std::uint64_t total = 0;
    for (const std::uint64_t n : pairs) total += n;
    return total;
  }
};

// The groups with their states renumbered: state s of the result is state
// order[s] of the groups'.
std::vector<GroupTally> reorderGroups(const std::vector<GroupTally>& groups, const std::vector<std::size_t>& order);

}  // namespace lagfit
