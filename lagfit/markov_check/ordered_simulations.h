// The simulations of a bootstrap, taken by the workers of a crew in
// ascending order of their numbers, as many at once as there are workers.
// Their statistics are handed to the p-values strictly in the simulations'
// order, and once every p-value is done no further simulation starts. A
// simulation's data depend only on its number, and whether a p-value stops
// is decided on the simulations in that order, so the p-values and the
// numbers of simulations counted are the same on any number of workers;
// the simulations still running at the last stop (fewer than the workers)
// count for nothing.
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
std::size_t runOrderedSimulations(std::vector<SequentialPValue>& pValues, std::size_t workers,
                                  const SimulatedStatistics& simulate);

}  // namespace lagfit
