// The exact text of the sections after the settling lags: a periodic class
// that a transient state feeds, shown whole, with its rows marked as
// averages; a fair gambler's ruin of 13 states, whose matrices are
// summarised by their extremes (the variance from stake i of 12 is
// i (12 − i) ((12 − i)² + i² − 2) / 3: 440 from stake 1, 840 from 5 and 6,
// and the chance of a return to stake i is 1 − 6/(i (12 − i)));
// and a matrix that is not stochastic, which gets none of them.
#include "lagcheck/report/analyses_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lagcheck/analysis/chain_analysis.h"
#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::analyseChain;
using lagcheck::formatAnalysesSections;
using lagcheck::testing::matrixOfRows;

// Compares report sections with their exact text, so a changed blank or column width fails too.
// analyseChain analyses a matrix, and formatAnalysesSections turns the result into a list of
// sections, each ending in a line feed. The small chain is compared as one text through joined,
// whose extra line feed makes the blank line between sections. The 13-state chain is compared
// section by section, and a matrix that is not stochastic must give an empty list.
std::string joined(const std::vector<std::string>& sections) {
  std::string text;
  for (const std::string& section : sections) text += (text.empty() ? "" : "\n") + section;
  return text;
}

TEST(AnalysesReport, PeriodicClassFedByATransientState) {
  // State 1 stays with chance .5, so it is visited 1/(1 - .5) = 2 times, and leaving it takes 2
  // steps with variance .5/.5^2 = 2. Inside the class the chain is on state 3 every second step
  // and goes from there to 2 with chance .25 and to 4 with .75, so pi is .125, .5 and .375, and
  // the recurrence times are 8, 2 and 2.66667.
  const auto analysis =
      analyseChain(matrixOfRows({{.5, .25, 0, .25}, {0, 0, 1, 0}, {0, .25, 0, .75}, {0, 0, 1, 0}}), 5, {});
  // The argument 6 is the number of significant digits: 8/3 shows as 2.66667. m(3,4) solves m =
  // .75 + .25 (2 + m), as a detour through state 2 costs two steps, so it is 5/3.
  EXPECT_EQ(joined(formatAnalysesSections(analysis, 6)),
            "Kinds of states\n"
            "  class  states  kind       period\n"
            "      1  1       transient       -\n"
            "      2  2-4     recurrent       2\n"
            "\n"
            "Where the transient states end\n"
            "  From each transient state: the chance of ending in each closed class,\n"
            "  the expected number of steps until the chain enters one, and its variance.\n"
            "  state  class 2  steps  variance\n"
            "      1        1      2         2\n"
            "  Expected visits to j from i, the start counted as one (N = (I - Q)^-1):\n"
            "  i \\ j  1\n"
            "      1  2\n"
            "\n"
            "Passage and recurrence times\n"
            "  m(i,j): the expected number of steps from i until the chain first\n"
            "  stands on j, for i and j in one closed class; m(j,j) is the mean\n"
            "  recurrence time, 1/pi(j).\n"
            "  In class 2:\n"
            "  i \\ j  2  3        4\n"
            "      2  8  1  2.66667\n"
            "      3  7  2  1.66667\n"
            "      4  8  1  2.66667\n"
            "\n"
            "Limit of each row\n"
            "  Row i: what p(i,j) tends to as the lag grows; from a transient state,\n"
            "  the chance of ending in each closed class times that class's pi.\n"
            "  i \\ j  1      2    3      4\n"
            "      1  0  0.125  0.5  0.375\n"
            "      2  0  0.125  0.5  0.375\n"
            "      3  0  0.125  0.5  0.375\n"
            "      4  0  0.125  0.5  0.375\n"
            "  Rows 1-4 reach a class whose period is above 1: they keep cycling\n"
            "  and have no limit; shown is the limit of their average over a period.\n"
            "\n"
            "Hitting probabilities\n"
            "  h(i,j): the chance that the chain started in i ever stands on j, at a step\n"
            "  from 1 on; h(j,j) is the chance of a return to j, 1 for a recurrent state.\n"
            "  i \\ j    1  2  3  4\n"
            "      1  0.5  1  1  1\n"
            "      2    0  1  1  1\n"
            "      3    0  1  1  1\n"
            "      4    0  1  1  1\n"
            "\n"
            "Summary of the chain\n"
            "  Skipped: the chain is reducible; they are defined for an irreducible chain.\n");
}

TEST(AnalysesReport, ThirteenStatesAreSummarised) {
  constexpr std::size_t ORDER = 13;
  lagcheck::SquareMatrix matrix = lagcheck::zeroMatrix(ORDER);
  // State i + 1 holds stake i. The two end states never let the chain go and form classes 1 and 3;
  // the 11 states between them are class 2.
  matrix(0, 0) = matrix(ORDER - 1, ORDER - 1) = 1.0;
  // The bound stops i at 11, so the last row keeps its single 1 and i + 1 stays inside the matrix.
  for (std::size_t i = 1; i + 1 < ORDER; ++i) matrix(i, i - 1) = matrix(i, i + 1) = 0.5;
  const std::vector<std::string> sections = formatAnalysesSections(analyseChain(matrix, 3, {}), 6);
  // Has to end the test on failure, since the sections are indexed below.
  ASSERT_EQ(sections.size(), 6U);
  // Stake 1 of 12 reaches the far end with chance 1/12 = 0.0833333, and the expected steps i (12 -
  // i) run from 11 to 36. Where states tie, the lowest is named: 840 holds for states 6, 7 and 8,
  // and 440 for 2 and 12.
  EXPECT_EQ(sections[1],
            "Where the transient states end\n"
            "  11 transient states; each table's smallest and largest entry\n"
            "  (the tables in full are in --json):\n"
            "  Chance of ending in a closed class:\n"
            "    smallest 0.0833333 from 2 into class 3, largest 0.916667 from 2 into class 1\n"
            "  Expected steps until the chain enters a closed class:\n"
            "    smallest 11 from 2, largest 36 from 7\n"
            "  Variance of those steps:\n"
            "    smallest 440 from 2, largest 840 from 6\n"
            "  Expected visits to j from i, the start counted as one:\n"
            "    smallest 0.166667 to 12 from 2, largest 6 to 7 from 7\n");
  // Class 2 is transient and so is not listed: these times are defined inside a closed class.
  EXPECT_EQ(sections[2],
            "Passage and recurrence times\n"
            "  m(i,j): the expected number of steps from i until the chain first\n"
            "  stands on j, for i and j in one closed class; m(j,j) is the mean\n"
            "  recurrence time, 1/pi(j).\n"
            "  In class 1, state 1 is absorbing: m = 1.\n"
            "  In class 3, state 13 is absorbing: m = 1.\n");
  // Many entries are 0, and the first in row order is named; likewise the 1 of state 1 comes
  // before that of state 13.
  EXPECT_EQ(sections[3],
            "Limit of each row\n"
            "  Row i: what p(i,j) tends to as the lag grows; from a transient state,\n"
            "  the chance of ending in each closed class times that class's pi.\n"
            "  Smallest and largest entry (the rows in full are in --json):\n"
            "    smallest 0 at i = 1, j = 2, largest 1 at i = 1, j = 1\n");
  // A return to stake i of a fair ruin: down, and then up again with chance
  // 1 - 1/i, or up, and then down again with chance 1 - 1/(12 - i): 5/11
  // from stake 1 (state 2), 5/6 from stake 6 (state 7).
  EXPECT_EQ(sections[4],
            "Hitting probabilities\n"
            "  h(i,j): the chance that the chain started in i ever stands on j, at a step\n"
            "  from 1 on; h(j,j) is the chance of a return to j, 1 for a recurrent state.\n"
            "  The chance of a return to a transient state (the rows in full are in --json):\n"
            "    smallest 0.454545 to 2, largest 0.833333 to 7\n");
}

TEST(AnalysesReport, NothingForAMatrixThatIsNotStochastic) {
  // Row 1 sums to 1.1, and that one row is enough to drop every section, with no line saying that
  // they were skipped.
  EXPECT_TRUE(formatAnalysesSections(analyseChain(matrixOfRows({{.5, .6}, {.5, .5}}), 3, {}), 6).empty());
}

}  // namespace
