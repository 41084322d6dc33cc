// The rules by which a test of the fit shows its p-values, the Markov
// check's and every other test's alike: its chi-square p only where the
// chi-square approximation holds (Cochran's rule, and G's expected excess
// over its degrees of freedom small beside the chi-square's spread); its
// bootstrap p where no chi-square p holds, or for every test with a fixed
// number of simulations, never below the floor of counts per cell, and
// stopped by Besag and Clifford's rule by default.
#pragma once

#include "lagfit/markov_check/markov_check.h"
#include "lagfit/markov_check/sequential_p_value.h"

namespace lagfit {

// The test's chi-square p, or why it is withheld.
void judgeByChiSquare(CheckedTest& test);

// Fewer counts per cell than the floor: no bootstrap p.
bool tooSparseToSimulate(const LikelihoodRatio& ratio, const CheckSettings& settings);

// Whether the test wants a bootstrap p, once judged by chi-square.
bool wantsBootstrap(const CheckedTest& test, const CheckSettings& settings);

// Why the test has no bootstrap p, until it has one.
void withholdBootstrap(CheckedTest& test, const CheckSettings& settings);

// The sequential p-value of a test whose statistic is `observed`.
SequentialPValue pValueFor(double observed, const CheckSettings& settings);

}  // namespace lagfit
