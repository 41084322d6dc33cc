// For each starting state, the first lag from which its row of P^L stays
// within epsilon of a limit row at every lag up to the table's last. The
// powers are formed as lagtable forms them, so that the lags found here
// agree with the table it writes.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "check/reading/square_matrix.h"

namespace lagcheck {

constexpr double DEFAULT_EPSILON = 1e-4;

// The product lagtable forms for each lag: P^L = P^(L−1) × P, each element
// summed over k in ascending order from +0.0, one rounded product and one
// rounded sum per term.
SquareMatrix nextPower(const SquareMatrix& previous, const SquareMatrix& step);

// Entry i: the first lag L from 1 to lagCount such that, at every lag from
// L to lagCount, every |p(i,j) − limits(i,j)| is at most epsilon; nothing
// when even the last lag is farther, or when lagCount is below 1.
std::vector<std::optional<int>> firstSettledLags(const SquareMatrix& matrix, const SquareMatrix& limits, int lagCount,
                                                 double epsilon);

}  // namespace lagcheck
