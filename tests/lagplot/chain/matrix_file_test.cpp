// Whether a table is lagtable's table of a TPM.TXT: for the one-step matrix
// lag 1 and at least the table's lags, for the limits every lag up to the
// same last one; each difference in the one wording of the comparison.
#include "lagplot/chain/matrix_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/errors.h"
#include "tests/support/scratch_directory.h"

namespace {

using lagplot::LagTable;
using lagplot::TableMatch;

// The table of P = (0.5 0.5 / 0.25 0.75) to lag 2, in units, with P^2 =
// (0.375 0.625 / 0.3125 0.6875).
LagTable tableOfTwoLags() {
  // Units are ten-thousandths, stored lag by lag and row by row from lag 0, the identity. The
  // entry for a lag, from and to (from 0) is at (lag * 2 + from) * 2 + to, and lagCount counts lag
  // 0, so 3 means lags up to 2.
  LagTable table;
  table.stateCount = 2;
  table.lagCount = 3;
  table.units = {10000, 0, 0, 10000, 5000, 5000, 2500, 7500, 3750, 6250, 3125, 6875};
  return table;
}

// An expected difference of nullopt means that the file and the table must match under that rule.
struct MatchCase {
  const char* what;
  std::string tpm;
  LagTable table;
  std::optional<std::string> lagOne;  // the difference for the one-step matrix
  std::optional<std::string> everyLag;
};

// The table is taken by value, so each case alters its own copy. Index 10 is lag 2, second row,
// first column, which the message calls p(2,1).
LagTable withUnit(LagTable table, std::size_t at, std::int32_t units) {
  table.units[at] = units;
  return table;
}

// Each case is judged under both rules. A wrong lag 2 or a file asking for more lags passes for
// LAG_ONE and fails for EVERY_LAG; a wrong lag 1, too few lags or another number of states fails
// for both.
TEST(MatrixFile, TheTableIsTheFilesAsFarAsTheMatchAsks) {
  const std::string chain = "0.5 0.5\n0.25 0.75\n";
  LagTable threeStates;
  threeStates.stateCount = 3;
  threeStates.lagCount = 1;
  // The table holds lag 0 only, while the file asks for 2 lags; the expected message names the
  // states, so these are compared before the lags.
  threeStates.units.assign(9, 0);
  // Every entry 1e200: lag 1 prints as asterisks, and lag 2 overflows.
  LagTable asterisks;
  asterisks.stateCount = 1;
  asterisks.lagCount = 3;
  // Squaring 1e200 gives 1e400, beyond a double's largest value of about 1.8e308. LAG_ONE still
  // finds a match, as a missing value at lag 1 agrees with the asterisks.
  asterisks.units = {10000, lagplot::MISSING_VALUE, lagplot::MISSING_VALUE};
  const MatchCase cases[] = {
      {"the same table", "2 2\n" + chain, tableOfTwoLags(), std::nullopt, std::nullopt},
      {"another lag 2", "2 2\n" + chain, withUnit(tableOfTwoLags(), 10, 3126), std::nullopt,
       "p(2,1) at lag 2 is 0.3125 in lagtable's table of it, 0.3126 in the table"},
      {"another lag 1", "2 2\n" + chain, withUnit(tableOfTwoLags(), 5, 4999),
       "p(1,2) at lag 1 is 0.5000 in lagtable's table of it, 0.4999 in the table",
       "p(1,2) at lag 1 is 0.5000 in lagtable's table of it, 0.4999 in the table"},
      {"more lags in the file", "2 3\n" + chain, tableOfTwoLags(), std::nullopt,
       "it asks for lags up to 3, the table has 2"},
      {"fewer lags in the file", "2 1\n" + chain, tableOfTwoLags(), "it asks for lags up to 1, the table has 2",
       "it asks for lags up to 1, the table has 2"},
      {"other states", "2 2\n" + chain, threeStates, "it has 2 states, the table 3", "it has 2 states, the table 3"},
      {"a run that traps", "1 2\n1e200\n", asterisks, std::nullopt,
       "lagtable's run on it ends in a floating-point trap and writes no table"},
  };
  const testsupport::ScratchDirectory scratch;
  for (const MatchCase& test : cases) {
    testsupport::writeFile("TPM.TXT", test.tpm);
    const lagplot::MatrixFile file = lagplot::readMatrixFile("TPM.TXT");
    EXPECT_EQ(lagplot::differenceFrom(file, test.table, TableMatch::LAG_ONE), test.lagOne) << test.what;
    EXPECT_EQ(lagplot::differenceFrom(file, test.table, TableMatch::EVERY_LAG), test.everyLag) << test.what;
  }
}

// Text that is no number is kept as a failure in the returned file and reported by differenceFrom,
// whereas a file that cannot be opened throws at once.
TEST(MatrixFile, AFileThatLagtableCannotReadOrThatIsNone) {
  const testsupport::ScratchDirectory scratch;
  testsupport::writeFile("TPM.TXT", "2 2\n0.5 x\n");
  const lagplot::MatrixFile file = lagplot::readMatrixFile("TPM.TXT");
  ASSERT_TRUE(file.failure);
  const auto difference = lagplot::differenceFrom(file, tableOfTwoLags(), TableMatch::LAG_ONE);
  ASSERT_TRUE(difference);
  EXPECT_TRUE(difference->starts_with("lagtable cannot read it: ")) << *difference;
  EXPECT_TRUE(difference->ends_with(" (lagcheck TPM.TXT shows why)")) << *difference;
  // The reason is inserted as given, even though this file's own failure is a different one.
  EXPECT_EQ(lagplot::notTheMatrixOf(file, "Dravolin.TXT", "it has 2 states, the table 3"),
            "TPM.TXT is not the one-step matrix of Dravolin.TXT: it has 2 states, the table 3");
  for (const char* name : {"none.txt", "."}) {
    try {
      lagplot::readMatrixFile(name);
      // Reached only when nothing was thrown; it does not end the test, so the second name is
      // still tried.
      ADD_FAILURE() << name;
    } catch (const cli::RunFailure& failure) {
      EXPECT_TRUE(std::string(failure.what()).starts_with(std::string("cannot open ") + name + ": ")) << failure.what();
    }
  }
}

}  // namespace
