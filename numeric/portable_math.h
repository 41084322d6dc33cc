// The logarithm, the exponential and the log-gamma function from the four
// basic operations alone, so that every statistic and p-value of a run has
// the same bits on every platform: the system's libraries round these
// functions differently from one another. Each is accurate to a few units
// in the last place, which is far more than the report shows.
#pragma once

namespace numeric {

// x > 0; gives -infinity at 0.
double portableLog(double x);

// Underflows to 0 below about -745 and gives +infinity above about 709.8.
double portableExp(double x);

// log Gamma(a) for a > 0.
double portableLogGamma(double a);

}  // namespace numeric
