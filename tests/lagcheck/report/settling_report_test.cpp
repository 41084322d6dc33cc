// The exact text of the "Where the chain settles" section for each kind of
// chain, and for matrices it does not analyse.
#include "lagcheck/report/settling_report.h"

#include <gtest/gtest.h>

#include <string>

#include "lagcheck/analysis/chain_analysis.h"
#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::analyseChain;
using lagcheck::formatSettlingReport;
using lagcheck::SquareMatrix;
using lagcheck::testing::matrixOfRows;

// Checks the settling section as one exact text for each kind of chain. The analysis is given a
// matrix and the last lag of the table, and that lag shows in the text, both in the range of lags
// looked at and in "not by lag". The wording and the columns depend on the kind: a reducible chain
// gets a class column, and a table without lags loses the settled one.
TEST(SettlingReport, ThreeStateChain) {
  // The eigenvalues besides 1 are .25 and -.25, so two lags shrink the distance from pi by 16.
  // From state 1, p(1,1) starts .6 away and at lag 6 is still .6/4096 = .000146 off, above 0.0001.
  // At lag 7 the largest distance in that row is .15/4096 = .000037, hence lag 7.
  EXPECT_EQ(formatSettlingReport(analyseChain(lagcheck::testing::threeStateChain(), 10, {})),
            "Where the chain settles\n"
            "  The chain is irreducible and aperiodic: from every state i, p(i,j)\n"
            "  tends to pi(j), the stationary distribution.\n"
            "  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)\n"
            "  for every j and every lag from L to 10.\n"
            "  state  pi   settled\n"
            "      1  0.4  lag 7\n"
            "      2  0.2  lag 7\n"
            "      3  0.4  lag 7\n");
}

struct ReportCase {
  const char* name;
  SquareMatrix matrix;
  // The last lag of the table; 0 leaves lag 0 alone, where settling has no meaning.
  int lagCount;
  std::string report;
};

TEST(SettlingReport, OtherKindsOfChain) {
  // In the first case p(3,3) is .25^L with limit 0: at lag 6 it is .000244, still above 0.0001,
  // and lag 7 would be the first to pass. State 4 is on its limit from the start but shows lag 1,
  // as lag 0 does not count. In the case that is not stochastic, row 1 sums to 1 but holds -.1;
  // the eigenvalues are about 1.178, 1.1 and -.178, and the report gives the largest in size.
  const ReportCase cases[] = {
      {"two closed classes and a transient state", lagcheck::testing::twoClosedClassesAndATransientState(), 6,
       "Where the chain settles\n"
       "  The chain is reducible: 3 classes, 2 of them closed; the classes are listed\n"
       "  under Kinds of states.\n"
       "  Each closed class has a stationary distribution of its own (pi below, 0\n"
       "  outside the class), and the limit of p(i,j) depends on the starting state:\n"
       "  from a transient state i it is pi(j) times the chance of ending in the\n"
       "  class of j.\n"
       "  Settled: the first lag L from which p(i,j) stays within 0.0001 of its limit\n"
       "  for every j and every lag from L to 6.\n"
       "  state  class  pi   settled\n"
       "      1      1  0.5  lag 1\n"
       "      2      1  0.5  lag 1\n"
       "      3      2  0    not by lag 6\n"
       "      4      3  1    lag 1\n"},
      {"one closed class with period 2", matrixOfRows({{0, 1, 0}, {1, 0, 0}, {0, .5, .5}}), 4,
       "Where the chain settles\n"
       "  The chain is reducible: 2 classes, 1 of them closed; the classes are listed\n"
       "  under Kinds of states.\n"
       "  Every state ends in the closed class, whose period 2 keeps p(i,j) cycling:\n"
       "  it does not settle; pi(j) is its average over a cycle, 0 on transient states.\n"
       "  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)\n"
       "  for every j and every lag from L to 4.\n"
       "  state  class  pi   settled\n"
       "      1      1  0.5  not by lag 4\n"
       "      2      1  0.5  not by lag 4\n"
       "      3      2  0    not by lag 4\n"},
      {"irreducible with period 3", matrixOfRows({{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}), 1000,
       "Where the chain settles\n"
       "  The chain is irreducible with period 3: p(i,j) keeps cycling through 3\n"
       "  groups of states and does not settle; pi(j) is its average over a cycle.\n"
       "  Settled: the first lag L from which p(i,j) stays within 0.0001 of pi(j)\n"
       "  for every j and every lag from L to 1000.\n"
       "  state  pi        settled\n"
       "      1  0.333333  not by lag 1000\n"
       "      2  0.333333  not by lag 1000\n"
       "      3  0.333333  not by lag 1000\n"},
      {"no lags after lag 0", lagcheck::testing::threeStateChain(), 0,
       "Where the chain settles\n"
       "  The chain is irreducible and aperiodic, with stationary distribution pi.\n"
       "  The table has no lags after lag 0, so there is nothing to settle.\n"
       "  state  pi\n"
       "      1  0.4\n"
       "      2  0.2\n"
       "      3  0.4\n"},
      {"not stochastic", matrixOfRows({{.5, .6, -.1}, {.6, .5, 0}, {-1, 1, 1.1}}), 10,
       "Where the chain settles\n"
       "  Skipped: the matrix is not stochastic (see the warnings).\n"
       "  lagtable's powers of the matrix grow like 1.17823^L, the spectral radius to\n"
       "  the power of the lag L.\n"},
      {"no states", SquareMatrix{}, 5,
       "Where the chain settles\n"
       "  Skipped: the matrix has no states.\n"},
  };
  for (const auto& c : cases) {
    // A mismatch does not end the loop, so the name is needed to tell which case it belongs to.
    EXPECT_EQ(formatSettlingReport(analyseChain(c.matrix, c.lagCount, {})), c.report) << c.name;
  }
}

}  // namespace
