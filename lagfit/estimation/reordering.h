// The counts and stretches in the final order of the states: state s of the
// result is state order[s] of the counting.
#pragma once

#include <vector>

#include "lagfit/estimation/count_merger.h"

namespace lagfit {

Tallies reorderStates(const Tallies& tallies, const std::vector<std::size_t>& order);

}  // namespace lagfit
