// The Markov check of a fitted chain: the lag tests for k = 2 to the last
// lag checked, the order test and the independence test, and a parametric
// bootstrap: data of the same stretches (same first states, same lengths)
// drawn from the fitted matrix, the matrix fitted again to each and the
// tests run on it. A bootstrap p-value is (1 + the simulations whose
// statistic reaches the observed one) / (1 + simulations). The overall test
// is the sum of the lag and order statistics, judged by its bootstrap
// p-value.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "lagfit/estimation/count_merger.h"
#include "lagfit/estimation/estimates.h"
#include "lagfit/markov_check/likelihood_ratio.h"

namespace lagfit {

struct CheckSettings {
  std::size_t lastLag = 3;
  std::size_t simulations = 0;
  std::uint64_t seed = 1;
  std::size_t threads = 1;
  EstimateSettings estimation;
};

struct CheckedTest {
  LikelihoodRatio ratio;
  // NaN without simulations.
  double bootstrapP = std::numeric_limits<double>::quiet_NaN();
};

struct MarkovCheck {
  std::vector<CheckedTest> lags;  // k = 2, 3, ...
  CheckedTest order;
  LikelihoodRatio independence;
  double combinedStatistic = 0.0;
  double combinedBootstrapP = std::numeric_limits<double>::quiet_NaN();
  std::size_t simulations = 0;
};

// tallies: counted with a window of at least settings.lastLag, in the
// final order of the states; matrix: the fitted one-step matrix.
MarkovCheck checkMarkov(const Tallies& tallies, std::size_t states, const std::vector<double>& matrix,
                        const CheckSettings& settings);

// The statistics the bootstrap compares: G of each lag test, then G of the
// order test.
std::vector<double> checkStatistics(const TransitionCounts& counts, std::size_t states,
                                    const std::vector<double>& matrix, std::size_t lastLag);

}  // namespace lagfit
