// The simulations of a bootstrap, run in rounds: each round's data sets are
// shared out over the workers, and once the round is done their statistics
// are handed to the p-values in the data sets' order. A simulation's data
// depend only on its number, and whether a p-value stops is decided on the
// simulations in that order, so the p-values and the numbers of
// simulations counted are the same on any number of workers; a round may
// run a few simulations past the last stop, which count for nothing.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "lagfit/markov_check/sequential_p_value.h"

namespace lagfit {

// Fills statistics[t] with the simulated statistic of p-value t for data
// set `simulation`, on the workspace of `worker` (below the number of
// workers).
using SimulatedStatistics =
    std::function<void(std::size_t simulation, std::size_t worker, std::vector<double>& statistics)>;

// Runs simulations until every p-value is done; returns the number
// counted, the most any p-value took.
std::size_t runBootstrapRounds(std::vector<SequentialPValue>& pValues, std::size_t workers,
                               const SimulatedStatistics& simulate);

}  // namespace lagfit
