// The observed lag table: for k = 0 to the last lag, the frequencies
// n_k(i,j) / n_k(i) of the pairs k apart within a stretch of consecutive
// observations, in exactly the layout of the table lagtable writes: its
// header record, a record per lag of a three-character lag number and
// seven-character fields with four decimals, CR LF after each. A row of a
// lag with no pairs is seven asterisks in each of its fields.
#pragma once

#include <cstddef>
#include <string>

#include "lagfit/estimation/transition_counts.h"

namespace lagfit {

// counts: with a window of at least lastLag, in the final state order.
std::string observedTableText(const TransitionCounts& counts, std::size_t states, std::size_t lastLag);

}  // namespace lagfit
