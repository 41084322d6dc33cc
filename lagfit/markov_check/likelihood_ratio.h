// The likelihood-ratio (G) tests of the Markov check, G = 2 sum n ln(n / e)
// over the cells with counts:
//   - lag k: the k-step counts n_k(i,j) against n_k(i) P^k(i,j), P the
//     estimated one-step matrix;
//   - order: the runs of three (h,i,j) against a first-order chain, that is
//     h and j independent given i;
//   - independence: the one-step counts against n(i) n(.j) / n.
// Degrees of freedom count only the cells the data can inform: rows with
// counts, and in them the cells the model can reach. A test with no such
// cell or no degree of freedom cannot be run. Cochran's rule judges whether
// the expected counts are large enough for the chi-square approximation:
// not when one is below 1, or more than a fifth of them are below 5.
// Beyond it, G exceeds its degrees of freedom on average by about
// sum 1 / (6 e) over the cells, the leading term of its bias, which many
// moderately small cells make large against the chi-square's spread.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "lagfit/estimation/transition_counts.h"

namespace lagfit {

struct LikelihoodRatio {
  double statistic = 0.0;
  std::int64_t degreesOfFreedom = 0;
  std::size_t cells = 0;
  std::size_t cellsBelowFive = 0;
  double smallestExpected = std::numeric_limits<double>::infinity();
  bool sparse = false;
  std::uint64_t counted = 0;    // sum n over the cells
  double expectedExcess = 0.0;  // sum 1 / (6 e) over the cells
  bool testable() const { return cells > 0 && degreesOfFreedom > 0; }
};

// power: P^k, row-major.
LikelihoodRatio lagTest(const TransitionCounts& counts, std::size_t states, const std::vector<double>& power,
                        std::size_t k);
LikelihoodRatio orderTest(const TransitionCounts& counts, std::size_t states);
LikelihoodRatio independenceTest(const TransitionCounts& counts, std::size_t states);

// G and the sparseness rule of any test from its cells, each with its
// observed and its expected count.
struct ObservedExpected {
  std::uint64_t observed;
  double expected;
};
LikelihoodRatio likelihoodRatioOf(const std::vector<ObservedExpected>& cells, std::int64_t degreesOfFreedom);

}  // namespace lagfit
