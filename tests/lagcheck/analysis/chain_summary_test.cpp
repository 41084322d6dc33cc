// The summary numbers beyond the exact table: detailed balance decided
// for chains written in decimals, whose entries are only near the decimal
// values; and the spectral bound as a bound, never below the lag from which
// lagtable's table itself settles, on random reversible chains.
#include "lagcheck/analysis/chain_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "lagcheck/analysis/chain_analysis.h"
#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::analyseChain;
using lagcheck::satisfiesDetailedBalance;
using lagcheck::testing::matrixOfRows;

// .3 × .3 × .5 = .5 × .15 × .6 around the cycle 1 → 2 → 3 → 1 and back: the
// chain as written is reversible, though its doubles' products are not
// equal; a change in the fourth decimal breaks it, and so does an edge
// without its way back.
TEST(DetailedBalance, DecidedForTheChainAsWritten) {
  EXPECT_TRUE(satisfiesDetailedBalance(matrixOfRows({{.2, .3, .5}, {.6, .1, .3}, {.5, .15, .35}})));
  EXPECT_FALSE(satisfiesDetailedBalance(matrixOfRows({{.2, .3, .5}, {.6, .1, .3}, {.5, .1501, .3499}})));
  EXPECT_FALSE(satisfiesDetailedBalance(matrixOfRows({{.5, .5, 0}, {0, .5, .5}, {.5, .25, .25}})));
  // A chain whose graph is a path is always reversible.
  EXPECT_TRUE(satisfiesDetailedBalance(matrixOfRows({{.9, .1, 0}, {.3, .3, .4}, {0, .7, .3}})));
}

// A chain of random symmetric weights, p(i,j) = w(i,j) / sum_k w(i,k), is
// reversible with pi proportional to the row sums of w.
lagcheck::SquareMatrix randomReversibleChain(std::size_t order, std::mt19937_64& random) {
  std::uniform_real_distribution<double> weight(0.0, 1.0);
  lagcheck::SquareMatrix weights = lagcheck::zeroMatrix(order);
  for (std::size_t i = 0; i < order; ++i) {
    for (std::size_t j = i; j < order; ++j) weights(i, j) = weights(j, i) = weight(random) < 0.6 ? weight(random) : 0.0;
    weights(i, i) += 0.1;
  }
  lagcheck::SquareMatrix chain = lagcheck::zeroMatrix(order);
  for (std::size_t i = 0; i < order; ++i) {
    double sum = 0.0;
    for (std::size_t j = 0; j < order; ++j) sum += weights(i, j);
    for (std::size_t j = 0; j < order; ++j) chain(i, j) = weights(i, j) / sum;
  }
  return chain;
}

TEST(SpectralBound, NeverBelowTheLagWhereTheTableSettles) {
  constexpr int LAGS = 1000;
  std::mt19937_64 random(7U);
  int compared = 0;
  for (int round = 0; round < 40; ++round) {
    const std::size_t order = 2 + static_cast<std::size_t>(round % 12);
    const auto analysis =
        analyseChain(randomReversibleChain(order, random), LAGS, {{1e-9, {}}, lagcheck::DEFAULT_EPSILON, {}});
    ASSERT_TRUE(analysis.resultsShown());
    if (!analysis.structure.irreducible()) continue;
    const lagcheck::ChainSummary& summary = analysis.summary;
    ASSERT_EQ(summary.reversible, true) << round;
    ASSERT_TRUE(summary.mixingBoundLag.has_value()) << round;
    if (*summary.mixingBoundLag > LAGS) continue;
    // Within epsilon from the bound's lag on: every row settles by then.
    for (const auto& settled : analysis.settledFrom) {
      ASSERT_TRUE(settled.has_value()) << round;
      EXPECT_LE(*settled, *summary.mixingBoundLag) << round;
    }
    ++compared;
  }
  EXPECT_GT(compared, 30);
}

}  // namespace
