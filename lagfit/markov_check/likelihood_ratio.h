// The likelihood-ratio (G) tests of the Markov check, G = 2 sum n ln(n / e)
// over the cells with counts:
//   - lag k: the k-step counts n_k(i,j) against n_k(i) P^k(i,j), P the
//     estimated one-step matrix;
//   - order: the runs of three (h,i,j) against a first-order chain, that is
//     h and j independent given i;
//   - independence: the one-step counts against n(i) n(.j) / n.
// Degrees of freedom count only the cells the data can inform: rows with
// counts, and in them the cells the model can reach. The asymptotic p-value
// is the chi-square tail; it is flagged as unreliable by Cochran's rule:
// an expected count below 1, or more than a fifth of them below 5.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "lagfit/estimation/transition_counts.h"

namespace lagfit {

struct LikelihoodRatio {
  double statistic = 0.0;
  std::int64_t degreesOfFreedom = 0;
  // The chi-square tail; NaN without degrees of freedom.
  double asymptoticP = std::numeric_limits<double>::quiet_NaN();
  std::size_t cells = 0;
  std::size_t cellsBelowFive = 0;
  double smallestExpected = std::numeric_limits<double>::infinity();
  bool sparse = false;
};

// Row-major powers of a row-major matrix: power k of p, formed as
// power k-1 times p with the sums in ascending order.
std::vector<double> matrixPower(const std::vector<double>& matrix, std::size_t states, std::size_t k);

LikelihoodRatio lagTest(const TransitionCounts& counts, std::size_t states, const std::vector<double>& power,
                        std::size_t k);
LikelihoodRatio orderTest(const TransitionCounts& counts, std::size_t states);
LikelihoodRatio independenceTest(const TransitionCounts& counts, std::size_t states);

}  // namespace lagfit
