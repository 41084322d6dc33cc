// The warning rules, one table of small files each: the place of every
// warning, and a part of its text that tells which rule it is. A rule that
// fires where it should not is as wrong as one that stays silent, so each
// table holds files that must give no warning too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lagcheck/warnings/layout_warnings.h"
#include "lagcheck/warnings/value_warnings.h"
#include "tests/lagcheck/support/checked_file.h"
#include "tests/lagcheck/support/warning_cases.h"

namespace {

using lagcheck::testing::checkBytes;

using lagcheck::testing::expectWarnings;
using lagcheck::testing::WarningCase;

// Runs each small file through the reading and compares the warnings with a table. Value warnings
// are found from the reading and the file's text, layout warnings from the layout of the reading
// as well. expectWarnings compares the two lists position by position, so the order of the
// warnings counts, also among those at one place. An empty list means that the file must give no
// warning.
TEST(ValueWarnings, RowSumsEntriesAndDecimalCommas) {
  // With a tolerance of 1e-6, .5 + .5000009 is off by 9e-7 and passes, while .5 + .500002 is off
  // by 2e-6 and does not. 1.5 and -.5 sum to 1, so only the entries are reported. In "0,60 0,40"
  // the row takes 0 and 60 and leaves the rest; four values on a line for a row of two give the
  // decimal comma away, whereas "1,0" for a row of two is left alone.
  const WarningCase cases[] = {
      {"a stochastic matrix", "2 1\n.9 .1\n0 1\n", {}},
      {"a sum off by less than the tolerance", "2 1\n.5 .5000009\n0 1\n", {}},
      {"a sum off by more",
       "2 1\n.5 .500002\n0 1\n",
       {{2, 1, "row 1 sums to 1.000002, not 1 within 1e-06 (--tolerance 2e-06 would accept it)"}}},
      {"an entry below 0 and one above 1",
       "2 1\n1.5 -.5\n0 1\n",
       {{2, 1, "p(1,1) is 1.5, above 1"}, {2, 5, "p(1,2) is -0.5, below 0"}}},
      {"a repeated entry is placed at its text",
       "2 1\n.5 .5\n2*-1\n",
       {{3, 3, "row 2 sums to -2"}, {3, 3, "p(2,1) is -1"}, {3, 3, "p(2,2) is -1"}}},
      {"a decimal comma read as two values",
       "2 1\n0,60 0,40\n0 1\n",
       {{2, 1, "\"0,60\" is read as the two values 0 and 60 (60 is above 1, and line 2 holds 4 values"},
        {2, 1, "sums to 60"},
        {2, 3, "p(1,2) is 60"}}},
      {"a decimal comma whose fraction is left unread",
       "1 1\n1,0\n",
       {{2, 1, "\"1,0\" is read as 1, and the rest of the line is not read (line 2 holds 2 values for a row of 1)"}}},
      {"commas between whole numbers of a row", "2 1\n1,0\n0,1\n", {}},
      {"commas between decimals", "2 1\n0.6,0.4\n0,1\n", {}},
      {"a row that failed is not judged",
       "2 1\n5 5\n1 x\n",
       {{2, 1, "row 1 sums to 10"}, {2, 1, "p(1,1) is 5"}, {2, 3, "p(1,2) is 5"}}},
  };
  for (const auto& c : cases) {
    const auto checked = checkBytes(c.bytes);
    // The ASSERT inside expectWarnings returns from that function only, so a wrong number of
    // warnings in one case does not keep the later cases from running.
    expectWarnings(c, lagcheck::findValueWarnings(checked.reading, checked.text, {1e-6, {}}));
  }
}

TEST(LayoutWarnings, MarksCommentsCountsCellsAndRecords) {
  const WarningCase cases[] = {
      {"a clean file", "2 1\n.9 .1\n0 1\n\n \n", {}},
      {"a UTF-8 byte-order mark",
       "\xEF\xBB\xBF"
       "1 1\n1\n",
       {{1, 1, "UTF-8 byte-order mark"}}},
      {"a UTF-16 byte-order mark",
       std::string("\xFF\xFE"
                   "1\0",
                   4),
       {{1, 1, "UTF-16 byte-order mark"}}},
      {"a comment as the first line",
       "# 1 1\n1\n",
       {{1, 1, "looks like a comment (it begins with \"#\")"}, {1, 1, "N is 0"}, {2, 1, "a record after the matrix"}}},
      {"comments of other programs", "1 1\n  // one\n", {{2, 3, "looks like a comment (it begins with \"//\")"}}},
      {"a header", "States Lags\n", {{1, 1, "looks like a header (it begins with \"States\")"}}},
      {"a quoted header inside the matrix", "2 1\n\"a\",\"b\"\n", {{2, 1, "looks like a header"}}},
      {"no lags", "1 0\n1\n", {{1, 3, "NLAG is 0"}}},
      {"no states, and negative lags", "-2 -1\n", {{1, 1, "N is -2"}, {1, 4, "NLAG is -1"}}},
      {"a null count is placed at its comma", ",3\n", {{1, 1, "N is 0"}}},
      {"ten states", "10 1\n" + std::string(10, '\n') + std::string(10 * 10, '1') + "\n", {}},
      {"more states than the tables hold", "81 1\n", {}},
      {"an empty cell between tabs", "2 1\n.5\t \t.5\n1\t0\n", {{2, 5, "an empty cell between two tabs"}}},
      {"an empty cell in the unread rest", "2 1\n.5\t.5\t\t1\n0 1\n", {}},
      {"blank records inside the matrix",
       "2 1\n\n.9\n\n.1\n \t\r\n\n0 1\n",
       {{4, 1, "a record inside the matrix that holds only blanks"},
        {6, 1, "2 records inside the matrix (lines 6-7)"}}},
      {"several records after the matrix",
       "1 1\n1 extra\n\n1\nx\n",
       {{4, 1, "the first of 2 records after the matrix, which lagtable ignores (the last is line 5)"}}},
  };
  for (const auto& c : cases) {
    const auto checked = checkBytes(c.bytes);
    expectWarnings(c, lagcheck::findLayoutWarnings(checked.reading, checked.layout, checked.text));
  }
}

}  // namespace
