// The portable functions against the system's and against values known in
// closed form; the distribution functions against exact identities and
// well-known chi-square quantiles.
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/portable_math.h"
#include "numeric/special_functions.h"

namespace numeric {
namespace {

TEST(PortableMath, LogAndExpAgreeWithTheSystemToAFewUnitsInTheLastPlace) {
  double x = 1e-300;
  // The steps climb from 1e-300 to about 1e295, nearly the whole normal range. The tolerance is
  // relative where the logarithm exceeds 1 in magnitude and absolute near x = 1, where the
  // logarithm approaches zero.
  for (int step = 0; step < 690; ++step, x *= 7.3) {
    EXPECT_NEAR(portableLog(x), std::log(x), 4e-16 * std::max(1.0, std::fabs(std::log(x)))) << x;
  }
  for (int step = 0; step < 1918; ++step) {
    x = -700.0 + 0.73 * step;
    // The arguments stay within ±700, where the system's result is finite and normal, so the ratio
    // measures relative error. The allowance grows with the argument, to about 7e-14 at 700,
    // because an error in the reduced argument scales with it.
    EXPECT_NEAR(portableExp(x) / std::exp(x), 1.0, 4e-16 * std::max(1.0, std::fabs(x) / 4)) << x;
  }
  EXPECT_EQ(portableLog(1.0), 0.0);
  EXPECT_EQ(portableExp(0.0), 1.0);
  EXPECT_EQ(portableExp(-800.0), 0.0);
  EXPECT_TRUE(std::isinf(portableExp(800.0)));
  EXPECT_TRUE(std::isinf(portableLog(0.0)));
}

TEST(PortableMath, LogGammaOfFactorialsAndOfOneHalf) {
  double factorial = 1.0;
  for (int n = 1; n <= 30; ++n) {
    // Gamma(n) is (n - 1)!, so factorial must be multiplied by n only after the check: at n = 4 it
    // still holds 6.
    EXPECT_NEAR(portableLogGamma(n), std::log(factorial), 1e-13 * std::max(1.0, std::log(factorial))) << n;
    factorial *= n;
  }
  // Gamma(1/2) is the square root of pi.
  EXPECT_NEAR(portableLogGamma(0.5), 0.5 * std::log(3.14159265358979323846), 4e-15);
  EXPECT_NEAR(portableLogGamma(1e-3), std::lgamma(1e-3), 1e-13);
  EXPECT_NEAR(portableLogGamma(1234.5), std::lgamma(1234.5), 1e-12 * std::lgamma(1234.5));
}

TEST(SpecialFunctions, GammaIdentities) {
  for (double x : {0.01, 0.5, 1.0, 2.5, 10.0, 40.0}) {
    EXPECT_NEAR(regularisedGammaP(1.0, x), 1.0 - std::exp(-x), 1e-14) << x;
    // Q(3, x) = e^-x (1 + x + x^2 / 2).
    EXPECT_NEAR(regularisedGammaQ(3.0, x), std::exp(-x) * (1.0 + x + x * x / 2.0), 1e-14) << x;
    EXPECT_NEAR(regularisedGammaP(2.5, x) + regularisedGammaQ(2.5, x), 1.0, 1e-14) << x;
  }
  // A far tail keeps its relative accuracy: Q(1, 200) = e^-200.
  EXPECT_NEAR(regularisedGammaQ(1.0, 200.0) / std::exp(-200.0), 1.0, 1e-12);
}

TEST(SpecialFunctions, ChiSquareQuantilesOfFivePercent) {
  struct Quantile {
    double degrees;
    double value;
  };
  for (const Quantile q :
       {Quantile{1, 3.841458820694124}, Quantile{2, 5.991464547107979}, Quantile{4, 9.487729036781154},
        Quantile{10, 18.307038053275146}, Quantile{100, 124.34211340400407}}) {
    // The statistic comes first and the degrees of freedom second. For 2 degrees the tail is
    // e^(-x/2), and e^(-2.9957) gives the 0.05 directly.
    EXPECT_NEAR(chiSquareUpperTail(q.value, q.degrees), 0.05, 1e-12) << q.degrees;
  }
  EXPECT_EQ(chiSquareUpperTail(0.0, 3.0), 1.0);
}

// I_p(k, n - k + 1) is the probability of k or more successes in n trials.
TEST(SpecialFunctions, BetaIsTheBinomialTail) {
  const int n = 12;
  const double p = 0.3;
  for (int k = 1; k <= n; ++k) {
    long double tail = 0.0L;
    for (int x = k; x <= n; ++x) {
      long double choose = 1.0L;
      // Each pass turns C(n, i) into C(n, i + 1), so the division leaves no remainder: for x = 2
      // the values are 12, then 12 · 11 / 2 = 66.
      for (int i = 0; i < x; ++i) choose = choose * (n - i) / (i + 1);
      tail += choose * std::pow(static_cast<long double>(p), x) * std::pow(1.0L - static_cast<long double>(p), n - x);
    }
    EXPECT_NEAR(regularisedBeta(p, k, n - k + 1), static_cast<double>(tail), 1e-14) << k;
  }
  // Closed forms: I_x(1, 1) = x and I_x(a, 1) = x^a, so the inverse for a = 2 is a square root,
  // and 0.25 leads back to 0.5.
  EXPECT_NEAR(regularisedBeta(0.37, 1.0, 1.0), 0.37, 1e-15);
  EXPECT_NEAR(regularisedBeta(0.37, 3.0, 1.0), 0.37 * 0.37 * 0.37, 1e-15);
  EXPECT_NEAR(inverseRegularisedBeta(0.25, 2.0, 1.0), 0.5, 1e-15);
}

}  // namespace
}  // namespace numeric
