// The distribution functions the tests and intervals need: the regularised
// incomplete gamma function (for chi-square p-values) and the regularised
// incomplete beta function with its inverse (for exact binomial intervals).
// Built on portable_math.h, so their values are the same on every platform.
#pragma once

namespace numeric {

// P(a, x) and Q(a, x) = 1 - P(a, x), for a > 0 and x >= 0; Q is computed
// directly where it is small, not as 1 - P.
double regularisedGammaP(double a, double x);
double regularisedGammaQ(double a, double x);

// The probability that a chi-square variable of the given degrees of
// freedom (> 0) is at least statistic.
double chiSquareUpperTail(double statistic, double degreesOfFreedom);

// I_x(a, b) for a, b > 0 and x in [0, 1].
double regularisedBeta(double x, double a, double b);

// The x in [0, 1] with I_x(a, b) = probability, by 64 halvings of [0, 1]:
// to within 2^-64.
double inverseRegularisedBeta(double probability, double a, double b);

}  // namespace numeric
