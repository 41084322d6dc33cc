// Rows that sum to 1 only within their tolerance: which rows count as not
// summing to 1, the spectral radius of the matrix with its classes, the
// first lag at which its drift shows in the table's fourth decimal, and
// the chain the analyses are then of.
#include "lagcheck/analysis/power_drift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "lagcheck/analysis/chain_analysis.h"
#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::analyseChain;
using lagcheck::PowerTrend;
using lagcheck::testing::matrixOfRows;

std::vector<std::size_t> rowsNotSummingToOne(const lagcheck::SquareMatrix& matrix) {
  std::vector<std::size_t> rows;
  for (const auto& row : lagcheck::checkStochasticity(matrix, {}).sumsNotOne) rows.push_back(row.row);
  return rows;
}

// Decimal texts that sum to 1 are read as doubles that do so within their
// rounding; a sum off by a millionth is not 1.
TEST(RowSums, OnlyRowsWhoseDecimalsDoNotSumToOneCount) {
  EXPECT_TRUE(rowsNotSummingToOne(matrixOfRows({{.9, .1}, {.7, .3}})).empty());
  EXPECT_TRUE(rowsNotSummingToOne(matrixOfRows({{.7, .2, .1}, {.1, .6, .3}, {1.0 / 3, 1.0 / 3, 1.0 / 3}})).empty());
  EXPECT_EQ(rowsNotSummingToOne(matrixOfRows({{.5, .500001}, {.5, .5}})), std::vector<std::size_t>{0});
  EXPECT_EQ(rowsNotSummingToOne(matrixOfRows({{.5, .5}, {.25, .74}})), std::vector<std::size_t>{1});
}

// Rows summing to 1.00, 1.01, 0.99 and 1.00: the spectral radius is
// 0.99997550911596821 (worked to 30 digits), and the drift
// |rho^L − 1| times the largest limit entry first reaches 0.00005 at lag 9.
TEST(PowerDrift, NearlyStochasticRowsDecayLikeTheSpectralRadius) {
  const auto matrix =
      matrixOfRows({{.26, .25, .24, .25}, {.25, .24, .26, .26}, {.26, .24, .26, .23}, {.25, .26, .24, .25}});
  const auto analysis = analyseChain(matrix, 1000, {{0.02, {}}, lagcheck::DEFAULT_EPSILON, {}});
  ASSERT_TRUE(analysis.rowsDivided());
  const lagcheck::PowerDrift& drift = analysis.drift;
  ASSERT_TRUE(drift.spectralRadius.has_value());
  EXPECT_NEAR(*drift.spectralRadius, 0.99997550911596821, 2e-15);
  EXPECT_EQ(drift.trend, PowerTrend::DECAY);
  const double largest = *std::max_element(analysis.limits.entries.begin(), analysis.limits.entries.end());
  ASSERT_EQ(drift.fourthDecimalLag, 9);
  EXPECT_LT((1.0 - std::pow(*drift.spectralRadius, 8)) * largest, 0.5e-4);
  EXPECT_GE((1.0 - std::pow(*drift.spectralRadius, 9)) * largest, 0.5e-4);
  // The chain analysed is the matrix with rows 2 and 3 divided by their sums.
  EXPECT_EQ(analysis.chain(1, 3), .26 / 1.01);
  EXPECT_EQ(analysis.chain(2, 0), .26 / .99);
  EXPECT_EQ(analysis.chain(0, 0), .26);
  EXPECT_EQ(analysis.limitShown, lagcheck::LimitShown::ON_SETTLED_ROWS);
}

TEST(PowerDrift, TheRadiusOfEachKindOfMatrix) {
  const struct {
    const char* name;
    lagcheck::SquareMatrix matrix;
    double tolerance;
    double radius;
    PowerTrend trend;
  } cases[] = {
      // A closed class whose rows sum to 1 holds the radius at 1 exactly,
      // whatever a leaky transient row does.
      {"closed class summing to 1", matrixOfRows({{.5, .49, .0}, {0, .5, .5}, {0, .5, .5}}), 0.02, 1.0,
       PowerTrend::STEADY},
      {"rows of 1.01", matrixOfRows({{.5, .51}, {.5, .51}}), 0.02, 1.01, PowerTrend::GROW},
      {"a transient class that grows", matrixOfRows({{1.2, .3}, {0, 1}}), 1.0, 1.2, PowerTrend::GROW},
      {"stochastic", matrixOfRows({{.5, .5}, {.25, .75}}), 0.0, 1.0, PowerTrend::STEADY},
  };
  for (const auto& c : cases) {
    const auto analysis = analyseChain(c.matrix, 10, {{c.tolerance, {}}, lagcheck::DEFAULT_EPSILON, {}});
    ASSERT_TRUE(analysis.analysed()) << c.name;
    ASSERT_TRUE(analysis.drift.spectralRadius.has_value()) << c.name;
    EXPECT_NEAR(*analysis.drift.spectralRadius, c.radius, 4e-16) << c.name;
    EXPECT_EQ(analysis.drift.trend, c.trend) << c.name;
    EXPECT_EQ(analysis.drift.fourthDecimalLag.has_value(), c.trend != PowerTrend::STEADY) << c.name;
  }
}

// A matrix that is not stochastic has its radius all the same; one of
// entries too large for the iteration has none.
TEST(PowerDrift, MatricesThatAreNotStochastic) {
  const auto negative = analyseChain(matrixOfRows({{1.1, -.1}, {.5, .5}}), 3, {});
  ASSERT_TRUE(negative.drift.spectralRadius.has_value());
  EXPECT_NEAR(*negative.drift.spectralRadius, 1.0, 4e-16);
  EXPECT_EQ(negative.drift.trend, PowerTrend::STEADY);
  EXPECT_FALSE(negative.drift.fourthDecimalLag.has_value());
  EXPECT_FALSE(analyseChain(matrixOfRows({{1e300, 0}, {0, 1}}), 1, {}).drift.spectralRadius.has_value());
}

}  // namespace
