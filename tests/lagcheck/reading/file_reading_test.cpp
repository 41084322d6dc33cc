// lagtable's reading inside lagcheck: the values and the reports are
// lagtable's, the observer sees every item where it stands, and the run
// never creates or changes a file and leaves the process as it found it.
#include "lagcheck/reading/file_reading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/platform/platform.h"
#include "tests/lagcheck/support/checked_file.h"
#include "tests/support/scratch_directory.h"

namespace {

using lagcheck::readAsLagtable;
using lagcheck::testing::checkBytes;
using textio::ItemReceipt;

// Feeds small files to lagtable's reading and checks the values, the error it stops with, and the
// line and column noted for single items. The counts are the first statement and each row is one
// more, so two rows give three statements, and row(0) is the first row after the counts. The last
// two tests call readAsLagtable by file name and then look at the directory and the file it
// leaves.
TEST(FileReading, TakesTheFreeFormNotationsAsLagtableDoes) {
  const auto checked = checkBytes("2 2\n2*.5\n.25,,\n");
  const auto& reading = checked.reading;
  ASSERT_FALSE(reading.failed);
  EXPECT_EQ(reading.stateCount, 2);
  EXPECT_EQ(reading.lagCount, 2);
  // 2*.5 fills row 1 with two values, and in .25,, the second comma closes an empty place, which
  // reads as 0.
  EXPECT_EQ(reading.matrix.entries, (std::vector<double>{.5, .5, .25, 0}));
  ASSERT_EQ(reading.statements.size(), 3U);
  const auto& repeated = reading.row(0).items;
  EXPECT_EQ(repeated[0].receipt, ItemReceipt::VALUE);
  EXPECT_EQ(repeated[1].receipt, ItemReceipt::REPEATED_COPY);
  // A repeated copy is placed at the value after the star, not at the repeat count.
  EXPECT_EQ(repeated[1].column, 3);
  const auto& withNull = reading.row(1).items;
  EXPECT_EQ(withNull[1].receipt, ItemReceipt::NULL_VALUE);
  EXPECT_EQ(withNull[1].line, 3);
  // A null has no text of its own, so its place is the comma that ends it.
  EXPECT_EQ(withNull[1].column, 5);
}

struct FailureCase {
  const char* bytes;
  runtime::RunTimeError error;
  std::vector<std::string> report;
  // Counts completed rows only: .5 .5 and then a lone .5 for two states give 1.
  std::size_t rowsRead;
};

TEST(FileReading, AFailingReadingEndsWithLagtablesReport) {
  const FailureCase cases[] = {
      {"2 2\n.5 abc\n",
       runtime::RunTimeError::INVALID_REAL,
       {"run-time error F6103: READ(TPM.TXT)", "- row 1, value 2: 'abc' is not a real number (line 2, column 4)"},
       0},
      {"2 2\n.5 .5\n.5\n",
       runtime::RunTimeError::END_OF_FILE,
       {"run-time error F6501: READ(TPM.TXT)", "- end of file: row 2 needs 2 values, 1 was read"},
       1},
      {"2 1001\n",
       runtime::RunTimeError::COUNT_BEYOND_TABLES,
       {"run-time error F6510: READ(TPM.TXT)", "- number of lags 1001 is more than 1000"},
       0},
      {"",
       runtime::RunTimeError::END_OF_FILE,
       {"run-time error F6501: READ(TPM.TXT)", "- end of file: the number of states was not read"},
       0},
  };
  for (const auto& c : cases) {
    const auto reading = checkBytes(c.bytes).reading;
    EXPECT_TRUE(reading.failed) << c.bytes;
    EXPECT_EQ(reading.failure, c.error) << c.bytes;
    EXPECT_EQ(reading.failureReport, c.report) << c.bytes;
    EXPECT_EQ(reading.rowsRead(), c.rowsRead) << c.bytes;
  }
}

TEST(FileReading, TheValueThatFailsIsSeenWhereItStands) {
  const auto reading = checkBytes("2 2\n.5\n  x\n").reading;
  ASSERT_EQ(reading.statements.size(), 2U);
  const auto& items = reading.row(0).items;
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[1].text, "x");
  EXPECT_EQ(items[1].line, 3);
  EXPECT_EQ(items[1].column, 3);
  EXPECT_FALSE(reading.row(0).end.has_value());
}

TEST(FileReading, AMissingFileIsNotCreated) {
  const testsupport::ScratchDirectory scratch;
  const auto reading = readAsLagtable("TPM.TXT");
  EXPECT_TRUE(reading.failed);
  EXPECT_EQ(reading.failure, runtime::RunTimeError::FILE_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists("TPM.TXT"));
}

TEST(FileReading, TheFileIsLeftAsItWasAndTheSystemTableIsBack) {
  const testsupport::ScratchDirectory scratch;
  const std::string bytes = "1 2\n1\n";
  testsupport::writeFile("chain.txt", bytes);
  // Taken between the write and the reading: equal bytes alone would not show a rewrite with the
  // same content.
  const auto before = std::filesystem::last_write_time("chain.txt");
  EXPECT_FALSE(readAsLagtable("chain.txt").failed);
  EXPECT_EQ(testsupport::readFile("chain.txt"), bytes);
  EXPECT_EQ(std::filesystem::last_write_time("chain.txt"), before);
  EXPECT_FALSE(std::filesystem::exists("TPM.TXT"));
  // Compares addresses, so the active platform must be the system's own object again.
  EXPECT_EQ(&runtime::platform::activePlatform(), &runtime::platform::systemPlatform());
}

}  // namespace
