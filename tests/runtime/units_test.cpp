// Connecting units to files: names, the status, the conflict and console
// checks, the three access attempts, and the numbers of refused opens.
#include "runtime/units.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/records.h"
#include "runtime/statement_kind.h"
#include "runtime/statements.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"

namespace {

using runtime::platform::AccessMode;
using runtime::platform::FailureCause;
using testsupport::FakePlatform;
using testsupport::runInRunTime;
using testsupport::ScratchDirectory;

// Begins a READ on the unit as a program's statement would, so that a report raised afterwards is
// headed READ, and hands back the connection for nextChar.
runtime::UnitConnection& readStatementOn(int unit) {
  return runtime::beginStatement(runtime::StatementKind::READ, unit);
}

TEST(OpenUnit, TakesTheFirst259CharactersWithoutBlanks) {
  ScratchDirectory directory;
  FakePlatform platform;
  // The name and its blanks take 4 + 5 + 260 = 269 characters, so "junk" starts beyond the 259th
  // and must be cut off. If the blanks were removed before the cut, the name would become
  // "x.txtjunk".
  const std::string given = "    x.txt" + std::string(260, ' ') + "junk";
  runInRunTime(platform, [&] {
    runtime::openUnit(7, given, nullptr);
    EXPECT_EQ(runtime::findUnit(7)->name(), "x.txt");
    runtime::closeUnit(7);
  });
  EXPECT_TRUE(std::filesystem::exists("x.txt"));
  EXPECT_EQ(platform.standardError, "");
}

// A file that did not exist has nothing to read, so its connection starts out writing. No access
// is refused here, so the first attempt, READWRITE, is the one that is kept.
TEST(OpenUnit, CreatesAMissingFileInTheWritingState) {
  ScratchDirectory directory;
  FakePlatform platform;
  runInRunTime(platform, [] {
    runtime::openUnit(62, "new.txt", nullptr);
    const runtime::UnitConnection& unit = *runtime::findUnit(62);
    EXPECT_TRUE(unit.writing);
    EXPECT_EQ(unit.access, AccessMode::READWRITE);
    EXPECT_EQ(unit.kind, runtime::ConnectionKind::TEXT_FILE);
  });
  EXPECT_TRUE(std::filesystem::exists("new.txt"));
}

TEST(OpenUnit, AReadStatementEndsTheWritingStateOfACreatedFile) {
  ScratchDirectory directory;
  FakePlatform platform;
  const auto status = runInRunTime(platform, [] {
    runtime::openUnit(62, "TPM.TXT", nullptr);
    // Beginning the READ switches the connection from writing to reading. The file is empty, so
    // nextChar then finds its end and raises the error that ends the run.
    runtime::UnitConnection& unit = readStatementOn(62);
    EXPECT_FALSE(unit.writing);
    runtime::nextChar(unit);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6501: READ(TPM.TXT)\r\n- end of file\r\n");
  // The file is still empty: leaving the writing state without any output adds no record end to
  // it.
  EXPECT_EQ(testsupport::readFile("TPM.TXT"), "");
}

TEST(OpenUnit, FallsBackToReadThenWriteAccess) {
  ScratchDirectory directory;
  testsupport::writeFile("f.txt", "1\n");
  // Each pair lists the refused accesses and the first one left in the order READWRITE, READ,
  // WRITE. With READWRITE and READ refused, for example, the unit ends up with WRITE.
  for (const auto& [refused, granted] :
       {std::pair{std::vector{AccessMode::READWRITE}, AccessMode::READ},
        std::pair{std::vector{AccessMode::READWRITE, AccessMode::READ}, AccessMode::WRITE}}) {
    FakePlatform platform;
    platform.refusedAccesses = refused;
    // The check stands inside the run, where the unit is still connected.
    runInRunTime(platform, [granted = granted] {
      runtime::openUnit(9, "f.txt", nullptr);
      EXPECT_EQ(runtime::findUnit(9)->access, granted);
    });
  }
}

struct RefusalCase {
  FailureCause cause;
  // Starts at the error number and stops before the final line end; the test adds the common
  // beginning and the last CR LF.
  const char* report;
  // Dravolin.TXT exists, so the attempts open it rather than create it.
  bool existing = false;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.report; }

class RefusedOpen : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedOpen, ReportsTheReasonOfTheLastAttempt) {
  ScratchDirectory directory;
  FakePlatform platform;
  // With all three accesses refused no attempt can succeed, and each fails for the same cause,
  // which the case chooses.
  platform.refusedAccesses = {AccessMode::READWRITE, AccessMode::READ, AccessMode::WRITE};
  platform.refusedOpenCause = GetParam().cause;
  // The file has to be there before the run, since its existence decides what the open attempts do
  // and how a refusal is reported. The scratch directory is declared first because the name is
  // relative to it.
  if (GetParam().existing) testsupport::writeFile("Dravolin.TXT", "");
  const auto status = runInRunTime(platform, [] { runtime::openUnit(5, "Dravolin.TXT", "UNKNOWN"); });
  EXPECT_EQ(status, 1);
  std::string expected = "\r\nrun-time error ";
  expected += GetParam().report;
  expected += "\r\n";
  EXPECT_EQ(platform.standardError, expected);
}

// Two causes appear twice, as the existence of the file changes their report. ACCESS keeps the
// number F6414 but changes its words, from a denied file to a folder that does not allow the
// creation. LINK_TO_NOTHING keeps its words but goes from F6415 when creating to F6416 when
// opening. The last four causes share the general F6412.
INSTANTIATE_TEST_SUITE_P(
    EveryCause, RefusedOpen,
    ::testing::Values(
        RefusalCase{FailureCause::NOT_FOUND, "F6416: OPEN(Dravolin.TXT)\r\n- the file or its folder does not exist"},
        RefusalCase{FailureCause::ACCESS, "F6414: OPEN(Dravolin.TXT)\r\n- access to the file is denied", true},
        RefusalCase{FailureCause::ACCESS,
                    "F6414: OPEN(Dravolin.TXT)\r\n- the file cannot be created: its folder does not allow it"},
        RefusalCase{FailureCause::FOLDER, "F6414: OPEN(Dravolin.TXT)\r\n- the name is that of a folder, not of a file",
                    true},
        RefusalCase{FailureCause::EXISTS, "F6415: OPEN(Dravolin.TXT)\r\n- the file already exists"},
        RefusalCase{FailureCause::LINK_TO_NOTHING,
                    "F6415: OPEN(Dravolin.TXT)\r\n- the name is a symbolic link to a file that does not exist"},
        RefusalCase{FailureCause::LINK_TO_NOTHING,
                    "F6416: OPEN(Dravolin.TXT)\r\n- the name is a symbolic link to a file that does not exist", true},
        RefusalCase{FailureCause::TOO_MANY_OPEN_FILES, "F6417: OPEN(Dravolin.TXT)\r\n- too many files are open"},
        RefusalCase{FailureCause::INVALID, "F6412: OPEN(Dravolin.TXT)\r\n- the file cannot be opened"},
        RefusalCase{FailureCause::DISK_FULL, "F6412: OPEN(Dravolin.TXT)\r\n- the file cannot be opened"},
        RefusalCase{FailureCause::FILE_TOO_LARGE, "F6412: OPEN(Dravolin.TXT)\r\n- the file cannot be opened"},
        RefusalCase{FailureCause::OTHER, "F6412: OPEN(Dravolin.TXT)\r\n- the file cannot be opened"}));

TEST(OpenUnit, AFileConnectedToAnotherUnitIs6413) {
  ScratchDirectory directory;
  FakePlatform platform;
  testsupport::writeFile("shared.txt", "");
  const auto status = runInRunTime(platform, [] {
    runtime::openUnit(7, "shared.txt", nullptr);
    // The second name is spelled differently, so comparing names would miss the conflict; the file
    // itself has to be recognised. The report gives the name as this OPEN wrote it and the unit
    // that already has the file.
    runtime::openUnit(8, "./shared.txt", nullptr);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError,
            "\r\nrun-time error F6413: OPEN(./shared.txt)\r\n- the file is already connected to unit 7\r\n");
}

TEST(OpenUnit, ReopeningTheSameFileKeepsTheConnectionWhereItStands) {
  ScratchDirectory directory;
  FakePlatform platform;
  testsupport::writeFile("in.txt", "abc\n");
  std::string read;
  runInRunTime(platform, [&] {
    runtime::openUnit(62, "in.txt", nullptr);
    read.push_back(static_cast<char>(runtime::nextChar(readStatementOn(62))));
    // A second OPEN that connected the file anew would start again at its beginning, and the two
    // reads would give "aa" instead of "ab".
    runtime::openUnit(62, "in.txt", nullptr);
    read.push_back(static_cast<char>(runtime::nextChar(readStatementOn(62))));
  });
  EXPECT_EQ(read, "ab");
}

TEST(OpenUnit, ADifferentFileReplacesTheUnitsConnection) {
  ScratchDirectory directory;
  FakePlatform platform;
  runInRunTime(platform, [] {
    runtime::openUnit(5, "first.txt", "UNKNOWN");
    runtime::UnitConnection& unit = runtime::beginStatement(runtime::StatementKind::WRITE, 5);
    // Writes one empty record, which is just its CR LF, so that the first connection has output to
    // lose.
    runtime::beginOutputStatement(unit);
    runtime::endOutputRecord(unit);
    // There is no CLOSE before this OPEN. The CR LF found in first.txt afterwards shows that the
    // replaced connection's output still reached its file.
    runtime::openUnit(5, "second.txt", "UNKNOWN");
    EXPECT_EQ(runtime::findUnit(5)->name(), "second.txt");
    runtime::closeUnit(5);
    // Unit 5 is never left without a connection: once its file is closed, it is the console input
    // again. The addresses are compared, so it must be the table's own entry.
    EXPECT_EQ(runtime::findUnit(5), &runtime::unitTable().consoleInput);
  });
  EXPECT_EQ(testsupport::readFile("first.txt"), "\r\n");
  EXPECT_EQ(platform.standardError, "");
}

TEST(OpenUnit, StandardInputAsTheNamedFileIs6209) {
  ScratchDirectory directory;
  FakePlatform platform;
  testsupport::writeFile("Dravolin.TXT", "keep\n");
  platform.standardInputFile = "Dravolin.TXT";
  const auto status = runInRunTime(platform, [] { runtime::openUnit(5, "Dravolin.TXT", "UNKNOWN"); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError,
            "\r\nrun-time error F6209: OPEN(Dravolin.TXT)\r\n- the file is the standard input of this process\r\n");
  // The refusal comes before anything is done to the file, so its contents stay as they were.
  EXPECT_EQ(testsupport::readFile("Dravolin.TXT"), "keep\n");
}

// The counterpart of the case before: the same clash between standard input and the named file,
// but on unit 62 instead of 5, is no error. A status without a value means that no report ended
// the run.
TEST(OpenUnit, StandardInputAsAnotherUnitsFileDoesNotMatter) {
  ScratchDirectory directory;
  FakePlatform platform;
  testsupport::writeFile("TPM.TXT", "1\n");
  platform.standardInputFile = "TPM.TXT";
  const auto status = runInRunTime(platform, [] { runtime::openUnit(62, "TPM.TXT", nullptr); });
  EXPECT_FALSE(status.has_value());
}

TEST(OpenUnit, AllSlotsInUseIs6418) {
  ScratchDirectory directory;
  FakePlatform platform;
  const auto status = runInRunTime(platform, [] {
    // Goes one past the number of slots, so the last OPEN finds none free. Files are named by the
    // counter and units are numbered from 101, so OPEN(62) in the report means the file "62" for
    // unit 162. The expected text thus holds for 61 slots and has to change with UNIT_SLOTS.
    for (int unit = 1; unit <= runtime::UNIT_SLOTS + 1; ++unit) {
      const std::string name = std::to_string(unit);
      runtime::openUnit(100 + unit, name, nullptr);
    }
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6418: OPEN(62)\r\n- too many units are connected\r\n");
}

TEST(OpenUnit, ExhaustedMemoryIs6700WithoutAStatementKind) {
  ScratchDirectory directory;
  FakePlatform platform;
  platform.memoryExhausted = true;
  const auto status = runInRunTime(platform, [] { runtime::openUnit(62, "TPM.TXT", nullptr); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6700\r\n- not enough memory\r\n");
  // The memory is asked for before the file is created, so a failed OPEN leaves no empty file
  // behind.
  EXPECT_FALSE(std::filesystem::exists("TPM.TXT"));
}

TEST(CloseUnit, TheConsoleAndUnconnectedUnitsAreLeftAlone) {
  FakePlatform platform;
  const auto status = runInRunTime(platform, [] {
    // Unit 5 stands for the console here and unit 62 was never opened. Closing either one raises
    // no error, and the console keeps its name CON.
    runtime::closeUnit(5);
    runtime::closeUnit(62);
    EXPECT_EQ(runtime::unitTable().consoleInput.name(), "CON");
  });
  EXPECT_FALSE(status.has_value());
}

}  // namespace
