// Records through a connection's buffer: the bytes delivered on input, and
// the exact write protocol on output (1024-byte blocks, one final write, the
// cut at the first write statement).
#include "runtime/records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/run_time_error.h"
#include "runtime/statement_kind.h"
#include "runtime/statements.h"
#include "runtime/termination.h"
#include "runtime/units.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"

namespace {

using testsupport::FakePlatform;
using testsupport::readFile;
using testsupport::runInRunTime;
using testsupport::ScratchDirectory;
using testsupport::writeFile;

// The unit of the reading tests; the writing tests use unit 5.
constexpr int UNIT = 62;

// What a read or write statement does first: its kind, then its unit.
runtime::UnitConnection& statementOn(int unit, runtime::StatementKind kind) {
  // The connection returned here is what the character and record calls of the statement work on,
  // so the unit must have been opened first.
  return runtime::beginStatement(kind, unit);
}

// Every byte nextChar delivers for the file until the end of its data.
std::string delivered(FakePlatform& platform, const std::string& contents, std::optional<int>* status = nullptr) {
  // The name is relative, so the caller must hold a ScratchDirectory while this runs.
  writeFile("in.txt", contents);
  std::string bytes;
  const auto ended = runInRunTime(platform, [&] {
    runtime::openUnit(UNIT, "in.txt", nullptr);
    runtime::UnitConnection& unit = statementOn(UNIT, runtime::StatementKind::READ);
    // The loop has no exit of its own: nextChar ends the run with an error at the end of the data
    // or at a failed read. The bytes live outside the run, so those delivered before the error are
    // kept.
    for (;;) bytes.push_back(static_cast<char>(runtime::nextChar(unit)));
  });
  if (status != nullptr) *status = ended;
  return bytes;
}

// The line feed is supplied only where the last record lacks one: "1 2" gains it and "1 2\n" does
// not. Carriage returns, the byte 1A and zero bytes come through as stored. The chunks of 1024
// bytes put the end of the data exactly on a block edge, or one byte past it.
TEST(Reading, DeliversTheStoredBytesAndEndsWithLineFeed) {
  ScratchDirectory directory;
  const std::string chunk(1024, 'a');
  const struct {
    std::string contents;
    std::string expected;
  } cases[] = {
      {"1 2\n", "1 2\n"},
      {"1 2", "1 2\n"},
      {"a\r\nb\x1a\rc", "a\r\nb\x1a\rc\n"},
      {chunk, chunk + "\n"},                             // a full block, then an empty read
      {chunk + "\n", chunk + "\n"},                      // the line feed alone in the second block
      {chunk + chunk + "xyz", chunk + chunk + "xyz\n"},  // a record across refills
      {std::string("\0\n", 2), std::string("\0\n", 2)},
  };
  for (const auto& c : cases) {
    FakePlatform platform;
    std::optional<int> status;
    EXPECT_EQ(delivered(platform, c.contents, &status), c.expected);
    // Running into the end of the file is an error that ends the run, hence status 1 even though
    // the bytes were right.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(platform.standardError, "\r\nrun-time error F6501: READ(in.txt)\r\n- end of file\r\n");
  }
}

// With no data there is no unfinished record to complete, so no line feed is supplied and the
// first call already fails.
TEST(Reading, EmptyFileEndsAtTheFirstByte) {
  ScratchDirectory directory;
  FakePlatform platform;
  EXPECT_EQ(delivered(platform, ""), "");
  EXPECT_NE(platform.standardError.find("F6501: READ(in.txt)"), std::string::npos);
}

// A read the system refuses must not pass for the end of the file: it has its own number, 6500
// instead of 6501.
TEST(Reading, ASystemFailureIs6500) {
  ScratchDirectory directory;
  FakePlatform platform;
  platform.failRead = true;
  std::optional<int> status;
  delivered(platform, "1 2\n", &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6500: READ(in.txt)\r\n- the file cannot be read\r\n");
}

TEST(Reading, SkipRestOfRecordStopsAfterTheLineFeed) {
  ScratchDirectory directory;
  FakePlatform platform;
  // The first record is longer than two blocks of 1024 bytes, so the skip has to refill the buffer
  // to find its line feed.
  writeFile("in.txt", std::string(3000, 'x') + "\nnext\n");
  std::string rest;
  runInRunTime(platform, [&] {
    runtime::openUnit(UNIT, "in.txt", nullptr);
    runtime::UnitConnection& unit = statementOn(UNIT, runtime::StatementKind::READ);
    runtime::skipRestOfRecord(unit);
    for (int i = 0; i < 5; ++i) rest.push_back(static_cast<char>(runtime::nextChar(unit)));
    // The fifth character was the line feed after "next"; putting it back makes the following call
    // deliver it again, which is why the expected text ends in two.
    runtime::ungetChar(unit);
    rest.push_back(static_cast<char>(runtime::nextChar(unit)));
  });
  EXPECT_EQ(rest, "next\n\n");
}

TEST(Reading, PositionsCountRecordsWhereTheirEndsAreSkipped) {
  ScratchDirectory directory;
  FakePlatform platform;
  // Record 1 is "ab", record 2 has 3000 characters, record 3 is an empty one ended by CR LF, and
  // record 4 is "z" without an end.
  writeFile("in.txt", "ab\n" + std::string(3000, 'x') + "\n\r\nz");
  std::vector<std::pair<std::int64_t, std::int64_t>> positions;
  runInRunTime(platform, [&] {
    runtime::openUnit(UNIT, "in.txt", nullptr);
    runtime::UnitConnection& unit = statementOn(UNIT, runtime::StatementKind::READ);
    auto note = [&] {
      const runtime::RecordPosition at = runtime::nextCharPosition(unit);
      positions.emplace_back(at.line, at.column);
    };
    note();
    runtime::nextChar(unit);
    runtime::nextChar(unit);
    note();
    runtime::skipRestOfRecord(unit);
    note();
    // These start at byte 3 of the file and pass byte 1024, so the column must go on counting over
    // the refill: 1 + 1500 is 1501.
    for (int i = 0; i < 1500; ++i) runtime::nextChar(unit);  // across a refill
    note();
    runtime::skipRestOfRecord(unit);
    runtime::nextChar(unit);  // the carriage return of a CR LF pair
    note();
    runtime::ungetChar(unit);
    runtime::skipRestOfRecord(unit);
    note();
  });
  const std::vector<std::pair<std::int64_t, std::int64_t>> expected{{1, 1}, {1, 3}, {2, 1}, {2, 1501}, {3, 2}, {4, 1}};
  EXPECT_EQ(positions, expected);
}

// Writes records of the given lengths (plus CR LF each) in one statement per
// record on unit 5; returns the file's bytes.
std::string writeRecords(FakePlatform& platform, const std::vector<int>& lengths,
                         std::optional<int>* status = nullptr) {
  // A failed write ends the run inside this call, so the remaining records and the close are left
  // out, and the file is read as the exit sequence left it.
  const auto ended = runInRunTime(platform, [&] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    char fill = 'a';
    for (int length : lengths) {
      runtime::UnitConnection& unit = statementOn(5, runtime::StatementKind::WRITE);
      runtime::beginOutputStatement(unit);
      // The records are filled with a, b, c and so on, so the file shows which record a byte came
      // from.
      const std::string text(static_cast<std::size_t>(length), fill++);
      // putChars takes the count of pending blanks by reference and sets it to zero, so it needs a
      // variable even where there are none.
      std::int32_t noBlanks = 0;
      runtime::putChars(unit, noBlanks, text.data(), length);
      runtime::endOutputRecord(unit);
    }
    // The last, partly filled block is written here, so a failure of that write is reported for
    // CLOSE and not for WRITE.
    runtime::closeUnit(5);
  });
  if (status != nullptr) *status = ended;
  return readFile("out.txt");
}

// With their line ends the records take 3002 + 12 = 3014 bytes, which is two blocks of 1024 and a
// rest of 966. Record ends do not cause writes: the second block and the rest do not stop at the
// end of a record.
TEST(Writing, BlocksOfExactly1024BytesThenOneFinalWrite) {
  ScratchDirectory directory;
  FakePlatform platform;
  const std::string file = writeRecords(platform, {3000, 10});
  EXPECT_EQ(file.size(), 3014U);
  EXPECT_EQ(file.substr(2998, 6), "aa\r\nbb");
  EXPECT_EQ(platform.writeSizes, (std::vector<std::int32_t>{1024, 1024, 966}));
  EXPECT_EQ(platform.truncations, 0);  // a created file is never cut
}

// Each record is 1022 + 2 = 1024 bytes. Nothing is left over at the close, and no write of zero
// bytes may follow.
TEST(Writing, AnExactMultipleOf1024EndsWithAFullBlock) {
  ScratchDirectory directory;
  FakePlatform platform;
  const std::string file = writeRecords(platform, {1022, 1022});
  EXPECT_EQ(file.size(), 2048U);
  EXPECT_EQ(platform.writeSizes, (std::vector<std::int32_t>{1024, 1024}));
}

TEST(Writing, PendingBlanksComeFirstAndAreUsedUp) {
  ScratchDirectory directory;
  FakePlatform platform;
  runInRunTime(platform, [] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    runtime::UnitConnection& unit = statementOn(5, runtime::StatementKind::WRITE);
    runtime::beginOutputStatement(unit);
    // More blanks than a block holds, so the buffer is written out while they are being placed.
    std::int32_t blanks = 1500;
    runtime::putChars(unit, blanks, "x", 1);
    EXPECT_EQ(blanks, 0);
    // The count is zero by now, so y follows x directly; blanks that were not used up would be put
    // in again here.
    runtime::putChars(unit, blanks, "y", 1);
    runtime::endOutputRecord(unit);
    runtime::closeUnit(5);
  });
  EXPECT_EQ(readFile("out.txt"), std::string(1500, ' ') + "xy\r\n");
}

// The old 5000 bytes are longer than the 36 new ones, so without the cut their tail would remain.
// A cut at each statement would lose the records before it.
TEST(Writing, AnExistingFileIsCutOnceAtTheFirstStatement) {
  ScratchDirectory directory;
  FakePlatform platform;
  writeFile("out.txt", std::string(5000, 'z'));
  const std::string file = writeRecords(platform, {10, 10, 10});
  EXPECT_EQ(file, "aaaaaaaaaa\r\nbbbbbbbbbb\r\ncccccccccc\r\n");
  EXPECT_EQ(platform.truncations, 1);
}

// Another run that held the writers' lock of a file this open created has
// written into it while this run waited: the first statement cuts that
// away, and asks for the lock only once.
TEST(Writing, WhatAnotherRunWroteWhileTheLockWasAwaitedIsCut) {
  ScratchDirectory directory;
  FakePlatform platform;
  // The file is new when it is opened, so its length at that moment gives no reason for a cut; the
  // 5000 bytes appear only while the lock is awaited. The length has to be judged after the lock
  // is held.
  platform.whileWaitingForTheLock = [] { writeFile("out.txt", std::string(5000, 'z')); };
  const std::string file = writeRecords(platform, {10, 10});
  EXPECT_EQ(file, "aaaaaaaaaa\r\nbbbbbbbbbb\r\n");
  EXPECT_EQ(platform.locksAsked, 1);
  EXPECT_EQ(platform.truncations, 1);
}

// The file exists but has no bytes, so it is the length that calls for a cut, not the fact that
// the file was there before.
TEST(Writing, AnEmptyExistingFileNeedsNoCut) {
  ScratchDirectory directory;
  FakePlatform platform;
  writeFile("out.txt", "");
  writeRecords(platform, {10});
  EXPECT_EQ(platform.truncations, 0);
}

// An output file that can only be opened for reading: the write protocol
// decides where the refusal shows.
struct ReadOnlyCase {
  const char* name;
  std::string existing;
  std::vector<int> lengths;
  const char* report;
  // The sizes of the writes asked for, with a refused one included.
  std::vector<std::int32_t> writes;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyOutput : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnlyOutput, FailsWith6421WhereTheFileIsFirstChanged) {
  ScratchDirectory directory;
  FakePlatform platform;
  // Opening for both reading and writing is refused, yet the open itself reports nothing: the run
  // gets as far as the first change to the file.
  platform.refusedAccesses = {runtime::platform::AccessMode::READWRITE};
  writeFile("out.txt", GetParam().existing);
  std::optional<int> status;
  const std::string file = writeRecords(platform, GetParam().lengths, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, GetParam().report);
  // The refused run must leave the file as it was, so neither a cut nor a part of the output may
  // have reached it.
  EXPECT_EQ(file, GetParam().existing);
  EXPECT_EQ(platform.writeSizes, GetParam().writes);
}

// With old contents the first change is the cut, so the WRITE fails before a write is asked for.
// An empty file needs no cut: 2000 characters fill a block and fail within the WRITE, while 10
// characters and their line end stay buffered as 12 bytes and fail at the CLOSE.
INSTANTIATE_TEST_SUITE_P(
    Protocol, ReadOnlyOutput,
    ::testing::Values(
        ReadOnlyCase{"NotEmpty",
                     "old contents",
                     {10},
                     "\r\nrun-time error F6421: WRITE(out.txt)\r\n- writing to the file is not allowed\r\n",
                     {}},
        ReadOnlyCase{"EmptyLongOutput",
                     "",
                     {2000},
                     "\r\nrun-time error F6421: WRITE(out.txt)\r\n- writing to the file is not allowed\r\n",
                     {1024}},
        ReadOnlyCase{"EmptyShortOutput",
                     "",
                     {10},
                     "\r\nrun-time error F6421: CLOSE(out.txt)\r\n- writing to the file is not allowed\r\n",
                     {12}}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(Writing, AFullDeviceIs6422AndTheFailedBlockIsNotRepeated) {
  ScratchDirectory directory;
  FakePlatform platform;
  // Writes count from 0, so this is the second block: the first puts down 1024 bytes, the second
  // 100 before it fails, which makes the 1124 bytes of the file.
  platform.failingWrite = 1;
  platform.writtenBeforeFailure = 100;
  std::optional<int> status;
  const std::string file = writeRecords(platform, {3000}, &status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(
      platform.standardError,
      "\r\nrun-time error F6422: WRITE(out.txt)\r\n- the file cannot be written: the device is full or failed\r\n");
  // The exit sequence closes the unit: what it had buffered was the failed
  // block, which is not written again.
  EXPECT_EQ(platform.writeSizes, (std::vector<std::int32_t>{1024, 1024}));
  EXPECT_EQ(file.size(), 1124U);
}

// The cause of a failed write chooses the number and the message.
struct WriteFailureCase {
  const char* name;
  runtime::platform::FailureCause cause;
  // Holds the report from its number on; the test puts the first words before it and the last line
  // end behind it.
  const char* report;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.name; }

class FailedWrite : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(FailedWrite, ReportsTheCause) {
  ScratchDirectory directory;
  FakePlatform platform;
  platform.failingWrite = 0;
  platform.writeFailureCause = GetParam().cause;
  std::optional<int> status;
  // 3000 characters fill the first block during the WRITE statement, so the failure is reported
  // there and not at the close.
  writeRecords(platform, {3000}, &status);
  EXPECT_EQ(status, 1);
  std::string expected = "\r\nrun-time error ";
  expected += GetParam().report;
  expected += "\r\n";
  EXPECT_EQ(platform.standardError, expected);
}

// ACCESS shares its number and message with the read-only file. The other three causes are all
// 6422, and of these only FILE_TOO_LARGE has its own message.
INSTANTIATE_TEST_SUITE_P(
    EveryCause, FailedWrite,
    ::testing::Values(
        WriteFailureCase{"Access", runtime::platform::FailureCause::ACCESS,
                         "F6421: WRITE(out.txt)\r\n- writing to the file is not allowed"},
        WriteFailureCase{"DiskFull", runtime::platform::FailureCause::DISK_FULL,
                         "F6422: WRITE(out.txt)\r\n- the file cannot be written: the device is full or failed"},
        WriteFailureCase{"FileTooLarge", runtime::platform::FailureCause::FILE_TOO_LARGE,
                         "F6422: WRITE(out.txt)\r\n- the file cannot be written: the file-size limit was reached"},
        WriteFailureCase{"Other", runtime::platform::FailureCause::OTHER,
                         "F6422: WRITE(out.txt)\r\n- the file cannot be written: the device is full or failed"}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Characters placed in one call of several blocks go to the file as the
// same pieces placed a few at a time do: the same writes, the same report at
// the same block and the same file, whichever block fails.
TEST(Writing, OneLongCallWritesWhatShortCallsWrite) {
  // Places the same characters in pieces of the given size. With the x in front and the line end
  // they make 1 + 4100 + 2 = 4103 bytes: four blocks of 1024 and a last write of 7.
  const auto placeIn = [](std::int32_t piece, FakePlatform& platform) {
    runInRunTime(platform, [piece] {
      runtime::openUnit(5, "out.txt", "UNKNOWN");
      runtime::UnitConnection& unit = statementOn(5, runtime::StatementKind::WRITE);
      runtime::beginOutputStatement(unit);
      std::string text;
      // 26 does not divide 1024, so neighbouring blocks differ and a block that is repeated or
      // misplaced shows in the file.
      for (int i = 0; i < 4100; ++i) text.push_back(static_cast<char>('a' + i % 26));
      std::int32_t blanks = 0;
      runtime::putChars(unit, blanks, "x", 1);  // the blocks start one character into the text
      for (std::size_t at = 0; at < text.size(); at += static_cast<std::size_t>(piece)) {
        // 7 does not divide 4100, so the last piece is shorter: 5 characters are left after 585
        // pieces.
        const auto length = std::min<std::size_t>(static_cast<std::size_t>(piece), text.size() - at);
        runtime::putChars(unit, blanks, text.data() + at, static_cast<std::int32_t>(length));
      }
      runtime::endOutputRecord(unit);
      runtime::closeUnit(5);
    });
    return readFile("out.txt");
  };
  // No failure first, then the first block, one in the middle, and write 4, the short one at the
  // close.
  for (const std::optional<int> failing :
       {std::optional<int>{}, std::optional<int>{0}, std::optional<int>{2}, std::optional<int>{4}}) {
    // Both runs use the same directory, so the second finds the file of the first and has to cut
    // it. The number of cuts therefore differs between the runs and is not compared.
    ScratchDirectory directory;
    FakePlatform longCalls;
    longCalls.failingWrite = failing;
    longCalls.writtenBeforeFailure = 10;
    const std::string longFile = placeIn(4100, longCalls);
    FakePlatform shortCalls;
    shortCalls.failingWrite = failing;
    shortCalls.writtenBeforeFailure = 10;
    const std::string shortFile = placeIn(7, shortCalls);
    EXPECT_EQ(longFile, shortFile);
    EXPECT_EQ(longCalls.writeSizes, shortCalls.writeSizes);
    EXPECT_EQ(longCalls.standardError, shortCalls.standardError);
  }
}

// The error strikes between putChars and the end of the record, and closeUnit is not called. The
// text still reaches the file, but without CR LF, because the exit sequence does not complete the
// record.
TEST(Writing, TheExitSequenceWritesWhatIsBuffered) {
  ScratchDirectory directory;
  FakePlatform platform;
  const auto status = runInRunTime(platform, [] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    runtime::UnitConnection& unit = statementOn(5, runtime::StatementKind::WRITE);
    runtime::beginOutputStatement(unit);
    std::int32_t noBlanks = 0;
    runtime::putChars(unit, noBlanks, "partial", 7);
    runtime::raiseRunTimeError(runtime::RunTimeError::REAL_ITEM_WITHOUT_F);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(readFile("out.txt"), "partial");
}

TEST(Writing, AFailureWhileTheExitSequenceClosesKeepsTheStatus) {
  ScratchDirectory directory;
  FakePlatform platform;
  // The three characters fit in the buffer, so the first write happens only when stopProgram
  // closes the unit.
  platform.failingWrite = 0;
  const auto status = runInRunTime(platform, [] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    runtime::UnitConnection& unit = statementOn(5, runtime::StatementKind::WRITE);
    runtime::beginOutputStatement(unit);
    std::int32_t noBlanks = 0;
    runtime::putChars(unit, noBlanks, "abc", 3);
    runtime::stopProgram();
  });
  // The program had already stopped normally, so the late failure is reported on standard error
  // for CLOSE, but the status stays 0 and the stop message is still shown.
  EXPECT_EQ(status, 0);
  EXPECT_EQ(platform.standardOutput, "Stop - Program terminated.\r\n");
  EXPECT_EQ(
      platform.standardError,
      "\r\nrun-time error F6422: CLOSE(out.txt)\r\n- the file cannot be written: the device is full or failed\r\n");
}

}  // namespace
