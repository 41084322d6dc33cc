// log by the series of atanh on the mantissa, exp by a Taylor polynomial on
// the remainder after whole multiples of log 2, log Gamma by the Stirling
// series after the recurrence has moved the argument to 10 or more. The
// binary exponent is split off and put back with frexp and ldexp, which are
// exact.
#include "numeric/portable_math.h"

#include <cmath>
#include <limits>

namespace numeric {

namespace {

// log 2 as a sum of two doubles: the first has its last 11 bits zero, so
// that k * LN2_HIGH is exact for every exponent k a double can have.
constexpr double LN2_HIGH = 6.93147180369123816490e-01;
constexpr double LN2_LOW = 1.90821492927058770002e-10;
constexpr double INVERSE_LN2 = 1.44269504088896338700e+00;
constexpr double HALF_LOG_TWO_PI = 0.91893853320467274178;
constexpr double SQRT_HALF = 0.70710678118654752440;

}  // namespace

double portableLog(double x) {
  if (x == 0.0) return -std::numeric_limits<double>::infinity();
  if (!(x > 0.0)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(x)) return x;
  int exponent = 0;
  double mantissa = std::frexp(x, &exponent);  // in [0.5, 1)
  if (mantissa < SQRT_HALF) {
    mantissa *= 2.0;
    --exponent;
  }
  // log m = 2 atanh(f), f = (m - 1) / (m + 1), |f| < 0.172.
  const double f = (mantissa - 1.0) / (mantissa + 1.0);
  const double square = f * f;
  double series = 1.0 / 23.0;
  for (int odd = 21; odd >= 1; odd -= 2) series = 1.0 / odd + square * series;
  const double logMantissa = 2.0 * f * series;
  const double k = exponent;
  return k * LN2_HIGH + (logMantissa + k * LN2_LOW);
}

double portableExp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.782712893384) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0.0;
  const double k = std::floor(x * INVERSE_LN2 + 0.5);
  const double r = (x - k * LN2_HIGH) - k * LN2_LOW;  // |r| <= 0.35
  double sum = 1.0;
  for (int n = 16; n >= 1; --n) sum = 1.0 + sum * r / n;
  // Two steps keep the scale inside the range of a double near both ends.
  const int exponent = static_cast<int>(k);
  const int half = exponent / 2;
  return std::ldexp(std::ldexp(sum, half), exponent - half);
}

double portableLogGamma(double a) {
  // Gamma(a) = Gamma(a + n) / (a (a + 1) ... (a + n - 1)).
  double shifted = a;
  double product = 1.0;
  double logProduct = 0.0;
  while (shifted < 10.0) {
    product *= shifted;
    if (product < 1e-280 || product > 1e280) {
      logProduct += portableLog(product);
      product = 1.0;
    }
    shifted += 1.0;
  }
  logProduct += portableLog(product);
  const double inverse = 1.0 / shifted;
  const double inverseSquare = inverse * inverse;
  // Stirling's series: B(2m) / (2m (2m - 1) a^(2m - 1)) for m = 1 to 6.
  const double correction =
      inverse *
      (1.0 / 12.0 +
       inverseSquare *
           (-1.0 / 360.0 +
            inverseSquare * (1.0 / 1260.0 +
                             inverseSquare * (-1.0 / 1680.0 +
                                              inverseSquare * (1.0 / 1188.0 + inverseSquare * (-691.0 / 360360.0))))));
  const double stirling = (shifted - 0.5) * portableLog(shifted) - shifted + HALF_LOG_TWO_PI + correction;
  return stirling - logProduct;
}

}  // namespace numeric
