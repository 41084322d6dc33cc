// How many helpers a run would start, for the tests and the benchmarks.
#pragma once

#include <cstddef>

#include "lagsim/generation/unit_drawing.h"

namespace lagsim {

// The helpers a run would start on that many threads, before any is
// refused.
std::size_t plannedHelpers(const ChainDraws& chain, std::size_t threads);

}  // namespace lagsim
