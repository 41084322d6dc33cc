// P(a, x) by its power series below x = a + 1 and Q(a, x) by its continued
// fraction above; I_x(a, b) by its continued fraction, on the side of the
// symmetry I_x(a, b) = 1 - I_(1-x)(b, a) where the fraction converges
// quickly. The fractions are evaluated from the front with the modified
// Lentz method.
#include "numeric/special_functions.h"

#include <cmath>

#include "numeric/portable_math.h"

namespace numeric {

namespace {

constexpr int MAX_TERMS = 10000;
constexpr double RELATIVE_ACCURACY = 1e-16;
constexpr double TINY = 1e-300;

double gammaFront(double a, double x) { return portableExp(a * portableLog(x) - x - portableLogGamma(a)); }

// P(a, x) = e^-x x^a / Gamma(a + 1) * sum x^n / ((a + 1) ... (a + n)).
double gammaSeries(double a, double x) {
  double term = 1.0 / a;
  double sum = term;
  double denominator = a;
  for (int n = 1; n < MAX_TERMS; ++n) {
    denominator += 1.0;
    term *= x / denominator;
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * RELATIVE_ACCURACY) break;
  }
  return sum * gammaFront(a, x);
}

// Q(a, x) = e^-x x^a / Gamma(a) * 1 / (x + 1 - a - 1 (1 - a) / (x + 3 - a - ...)).
double gammaContinuedFraction(double a, double x) {
  double b = x + 1.0 - a;
  double c = 1.0 / TINY;
  double d = 1.0 / b;
  double fraction = d;
  for (int n = 1; n < MAX_TERMS; ++n) {
    const double an = -n * (n - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < TINY) d = TINY;
    c = b + an / c;
    if (std::fabs(c) < TINY) c = TINY;
    d = 1.0 / d;
    const double step = d * c;
    fraction *= step;
    if (std::fabs(step - 1.0) < RELATIVE_ACCURACY) break;
  }
  return fraction * gammaFront(a, x);
}

double betaContinuedFraction(double x, double a, double b) {
  const double sum = a + b;
  const double up = a + 1.0;
  const double down = a - 1.0;
  double c = 1.0;
  double d = 1.0 - sum * x / up;
  if (std::fabs(d) < TINY) d = TINY;
  d = 1.0 / d;
  double fraction = d;
  for (int m = 1; m < MAX_TERMS; ++m) {
    const double twiceM = 2.0 * m;
    double an = m * (b - m) * x / ((down + twiceM) * (a + twiceM));
    d = 1.0 + an * d;
    if (std::fabs(d) < TINY) d = TINY;
    c = 1.0 + an / c;
    if (std::fabs(c) < TINY) c = TINY;
    d = 1.0 / d;
    fraction *= d * c;
    an = -(a + m) * (sum + m) * x / ((a + twiceM) * (up + twiceM));
    d = 1.0 + an * d;
    if (std::fabs(d) < TINY) d = TINY;
    c = 1.0 + an / c;
    if (std::fabs(c) < TINY) c = TINY;
    d = 1.0 / d;
    const double step = d * c;
    fraction *= step;
    if (std::fabs(step - 1.0) < RELATIVE_ACCURACY) break;
  }
  return fraction;
}

}  // namespace

double regularisedGammaP(double a, double x) {
  if (x <= 0.0) return 0.0;
  if (x < a + 1.0) return gammaSeries(a, x);
  return 1.0 - gammaContinuedFraction(a, x);
}

double regularisedGammaQ(double a, double x) {
  if (x <= 0.0) return 1.0;
  if (x < a + 1.0) return 1.0 - gammaSeries(a, x);
  return gammaContinuedFraction(a, x);
}

double chiSquareUpperTail(double statistic, double degreesOfFreedom) {
  return regularisedGammaQ(degreesOfFreedom / 2.0, statistic / 2.0);
}

double regularisedBeta(double x, double a, double b) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double front = portableExp(portableLogGamma(a + b) - portableLogGamma(a) - portableLogGamma(b) +
                                   a * portableLog(x) + b * portableLog(1.0 - x));
  if (x < (a + 1.0) / (a + b + 2.0)) return front * betaContinuedFraction(x, a, b) / a;
  return 1.0 - front * betaContinuedFraction(1.0 - x, b, a) / b;
}

double inverseRegularisedBeta(double probability, double a, double b) {
  double low = 0.0;
  double high = 1.0;
  for (int step = 0; step < 64; ++step) {
    const double middle = 0.5 * (low + high);
    if (middle <= low || middle >= high) break;
    if (regularisedBeta(middle, a, b) < probability) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return 0.5 * (low + high);
}

}  // namespace numeric
