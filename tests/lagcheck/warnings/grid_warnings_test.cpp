// The lenient look over the whole file as a grid: one table of small files,
// each with the place of every warning and a part of its text. Files that
// the rules must leave alone are in the table too.
#include "lagcheck/warnings/grid_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lagcheck/warnings/layout_warnings.h"
#include "tests/lagcheck/support/checked_file.h"
#include "tests/lagcheck/support/warning_cases.h"

namespace {

using lagcheck::testing::expectWarnings;
using lagcheck::testing::WarningCase;

// Each case runs the same chain: the bytes are checked, the layout warnings are found, and both
// results go into the grid search, whose warnings are put in order and compared with the table.
TEST(GridWarnings, EveryLayoutProblemOfTheFileInOneRun) {
  // Lines and columns count from 1, and a column counts characters, separators included. In
  // "1;0,9;0,1;1" the first decimal comma's cell starts at column 3 and the total at column 11.
  // Write a case's warnings by line, then column, since the found ones are sorted that way; an
  // empty list marks a file that must draw none.
  const WarningCase cases[] = {
      {"a clean file", "3 2\n.5 .25 .25\n.5 0 .5\n.25 .25 .5\n", {}},
      {"a clean file of tabs", "2 2\n.9\t.1\n.5\t.5\t\n", {}},
      {"semicolons",
       "2;2\n.9;.1\n.5;.5\n",
       {{1, 2, "separated by semicolons, which lagtable takes as part of a value: it reads \"2;2\" as one"}}},
      {"decimal commas between tabs",
       "2 2\n0,9\t0,1\n0,5\t0,5\n",
       {{2, 1,
         "decimal commas (\"0,9\" and 3 more): lagtable takes a comma for a separator between two values; write "
         "a decimal point, 0.9"}}},
      {"a header after the line where the reading stops",
       "2 2\nx\n# comment\nto 1\tto 2\n",
       {{3, 1, "looks like a comment"}, {4, 1, "looks like a header (it begins with \"to\")"}}},
      {"numbers of the states in the first column",
       "2 2\n1 .9 .1\n2 .5 .5\n",
       {{2, 1, "the first column looks like the numbers of the states (1 to 2)"}}},
      {"a first column of 1 and 0 is the matrix's", "2 2\n1 0\n0 1\n", {}},
      {"a column of totals",
       "2 2\n.9 .1 1\n.5 .5 1\n",
       {{2, 7, "the last column looks like the totals of the rows (\"1\" is the sum"}}},
      {"a column of totals after the numbers of the states",
       "2;2\n1;0,9;0,1;1\n2;0,5;0,5;1\n",
       {{1, 2, "semicolons"},
        {2, 1, "numbers of the states"},
        {2, 3, "decimal commas"},
        {2, 11, "totals of the rows"}}},
      {"a labelled row of totals",
       "2 2\n.9 .1\n.5 .5\nTotal 1.4 .6\n",
       {{4, 1, "a row of totals (it begins with \"Total\")"}}},
      {"a row of the sums of the columns above",
       "2 2\n.9 .1\n.5 .5\n1.4 .6\n",
       {{4, 1, "a row of totals (its values are the sums of the columns above)"}}},
      {"an empty cell between semicolons", "2;2\n.9;;.1\n", {{1, 2, "semicolons"}, {2, 4, "an empty cell"}}},
      {"an empty cell between tabs past the reading", "2 2\nx\n.9\t\t.1\n", {{3, 4, "an empty cell between two tabs"}}},
      {"two rows of two widths: neither is the odd one", "2 2\n.5 .5\n1\n", {}},
      {"a ragged row",
       "3 2\n.5 .25 .25\n.5 .5\n.25 .25 .5\n",
       {{3, 1, "this row has 2 cells, and most rows of the matrix 3"}}},
  };
  for (const auto& c : cases) {
    const auto checked = lagcheck::testing::checkBytes(c.bytes);
    // This has to come before the grid search, which takes these warnings as an argument.
    const auto found = lagcheck::findLayoutWarnings(checked.reading, checked.layout, checked.text);
    auto actual = lagcheck::findGridWarnings(lagcheck::readFileGrid(checked.text), checked.text, checked.layout, found);
    // Sorting frees the table from the order in which the search reports its warnings. Being
    // stable, it leaves two warnings at the same place in the order they were returned.
    std::stable_sort(actual.begin(), actual.end(), [](const auto& a, const auto& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    expectWarnings(c, actual);
  }
}

}  // namespace
