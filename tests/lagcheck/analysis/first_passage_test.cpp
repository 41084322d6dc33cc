// The first-passage table against the other analyses: where the series
// converges within the table's lags, the sum of f_k(i,j) over k is the
// hitting probability h(i,j), and the sum of k f_k(i,j) the mean
// first-passage time m(i,j) (the recurrence time for i = j). The exact
// values of the first steps are in the exact table (exact_chains_test.cpp).
#include "lagcheck/analysis/first_passage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lagcheck/analysis/chain_analysis.h"
#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::testing::matrixOfRows;

struct Sums {
  std::vector<long double> chance;  // sum of f_k, state × state
  std::vector<long double> steps;   // sum of k f_k
};

Sums sumsOver(const lagcheck::SquareMatrix& chain, int lags) {
  const std::size_t order = chain.order;
  Sums sums{std::vector<long double>(order * order), std::vector<long double>(order * order)};
  lagcheck::formFirstPassageTable(chain, lags, [&](int lag, const lagcheck::TablePower& power) {
    for (std::size_t i = 0; i < order; ++i) {
      for (std::size_t j = 0; j < order; ++j) {
        sums.chance[i * order + j] += power(i, j);
        sums.steps[i * order + j] += static_cast<long double>(lag) * power(i, j);
      }
    }
  });
  return sums;
}

TEST(FirstPassage, SumsAreTheHittingProbabilitiesAndThePassageTimes) {
  const struct {
    const char* name;
    lagcheck::SquareMatrix chain;
  } cases[] = {
      {"three states", lagcheck::testing::threeStateChain()},
      {"tenths", matrixOfRows({{.7, .2, .1}, {.3, .3, .4}, {.1, .6, .3}})},
      {"a ruin with a closed class", matrixOfRows({{1, 0, 0, 0}, {.3, .2, .5, 0}, {0, .4, .1, .5}, {0, 0, .5, .5}})},
  };
  for (const auto& c : cases) {
    const auto analysis = lagcheck::analyseChain(c.chain, 1, {});
    const Sums sums = sumsOver(c.chain, 1000);
    const std::size_t order = c.chain.order;
    for (std::size_t i = 0; i < order; ++i) {
      for (std::size_t j = 0; j < order; ++j) {
        const double hitting = analysis.hitting(i, j);
        EXPECT_NEAR(static_cast<double>(sums.chance[i * order + j]), hitting, 1e-13 * std::max(hitting, 1e-3))
            << c.name << " h(" << i << "," << j << ")";
      }
    }
    for (const lagcheck::ClassPassageTimes& times : analysis.passage.classes) {
      for (std::size_t k = 0; k < times.states.size(); ++k) {
        for (std::size_t l = 0; l < times.states.size(); ++l) {
          const double expected = times.meanFirstPassage[k][l];
          const std::size_t at = times.states[k] * order + times.states[l];
          EXPECT_NEAR(static_cast<double>(sums.steps[at]), expected, 1e-12 * expected)
              << c.name << " m(" << times.states[k] << "," << times.states[l] << ")";
        }
      }
    }
  }
}

// Nothing is formed for a table without lags, or a chain of no states.
TEST(FirstPassage, NoLagsNoTable) {
  int seen = 0;
  const auto count = [&seen](int, const lagcheck::TablePower&) { ++seen; };
  lagcheck::formFirstPassageTable(lagcheck::testing::threeStateChain(), 0, count);
  lagcheck::formFirstPassageTable(lagcheck::SquareMatrix{}, 5, count);
  EXPECT_EQ(seen, 0);
  lagcheck::formFirstPassageTable(lagcheck::testing::threeStateChain(), 3, count);
  EXPECT_EQ(seen, 3);
}

}  // namespace
