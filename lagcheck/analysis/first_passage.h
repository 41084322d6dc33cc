// The first-passage probabilities of a chain: f_k(i,j), the chance that the
// chain started in i first stands on j at step k, for k from 1 on. With F_k
// the matrix of them, F_1 = P and F_k = P G_{k−1}, where G_{k−1} is F_{k−1}
// with its diagonal set to 0: the walk from i to j in k steps whose first
// k − 1 steps do not end on j. Each product is lagtable's own (its fastest
// kernel), whose every element sums its terms P(i,l) G(l,j) in ascending l
// from +0.0, one rounded product and one rounded sum at a time. The sum of
// k f_k(i,j) over k is the mean first-passage time m(i,j), where it
// converges.
#pragma once

#include "lagcheck/analysis/table_powers.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

// F_1 to F_lagCount of a chain of 1 to 80 states, each shown to the visitor
// as soon as it is formed.
void formFirstPassageTable(const SquareMatrix& chain, int lagCount, const LagVisitor& visitLag);

}  // namespace lagcheck
