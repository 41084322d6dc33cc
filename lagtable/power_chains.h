// The lag recurrence on chains of rows. Row i of lag L is row i of lag L - 1
// times the one-step matrix, so a band of rows is a chain of its own through
// every lag, independent of the other bands. Threads each take whole chains
// and run them through all lags with no wait between lags; every element
// keeps its own order of additions, so the table holds the same bits at every
// thread count, and the run ends at the same lag with the same report.
#pragma once

#include <cstdint>

#include "lagtable/transition_matrix.h"

namespace lagtable {

// Forms lags 2 to lastLag of the table over the leading n by n block, each as
// the lag before it times the one-step matrix, from lag 1 as the table holds
// it, on at most `threads` threads, the caller's among them. When a product
// raises a trapping condition, the run ends with the trap of the earliest
// such lag, as a test after each whole product would end it: with the
// conditions that product raised in all its rows.
void formPowers(const TransitionMatrix& tpm, LagTable& table, std::int32_t n, std::int32_t lastLag,
                std::int32_t threads);

// The threads worth starting for the products: no more than the processors,
// than the chains of the block, or than the work gives each a share that
// outweighs starting it. 1 for small tables.
std::int32_t productThreads(std::int32_t n, std::int32_t lastLag, std::int32_t processors);

}  // namespace lagtable
