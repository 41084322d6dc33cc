// The bytes of run-time error reports for every statement kind, message
// values, and the end of the run that follows a report.
#include "runtime/run_time_error.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/floating_point_traps.h"
#include "runtime/report_additions.h"
#include "runtime/statement_kind.h"
#include "tests/support/fake_platform.h"

namespace {

using runtime::MessageValue;
using runtime::RunTimeError;
using runtime::StatementKind;

// One row of the table below. The name has two uses: it is what a failing case prints, and it
// becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct ReportCase {
  StatementKind kind;
  const char* name;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class ReportLayout : public ::testing::TestWithParam<ReportCase> {};

// The error is the same in every case, so only the heading varies. The file name is set for NONE
// too, yet its expected report has neither a statement word nor the name: without a kind the name
// is left out.
TEST_P(ReportLayout, FollowsTheKindOfTheStatement) {
  testsupport::FakePlatform platform;
  const auto status = testsupport::runInRunTime(platform, [] {
    runtime::setStatementKind(GetParam().kind);
    runtime::setStatementFile("TPM.TXT");
    runtime::raiseRunTimeError(RunTimeError::END_OF_FILE);
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, GetParam().expected);
  // The report goes to standard error alone, so output a program has redirected is not mixed with
  // it.
  EXPECT_EQ(platform.standardOutput, "");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, ReportLayout,
    ::testing::Values(
        ReportCase{StatementKind::READ, "READ", "\r\nrun-time error F6501: READ(TPM.TXT)\r\n- end of file\r\n"},
        ReportCase{StatementKind::WRITE, "WRITE", "\r\nrun-time error F6501: WRITE(TPM.TXT)\r\n- end of file\r\n"},
        ReportCase{StatementKind::OPEN, "OPEN", "\r\nrun-time error F6501: OPEN(TPM.TXT)\r\n- end of file\r\n"},
        ReportCase{StatementKind::CLOSE, "CLOSE", "\r\nrun-time error F6501: CLOSE(TPM.TXT)\r\n- end of file\r\n"},
        ReportCase{StatementKind::NONE, "NONE", "\r\nrun-time error F6501\r\n- end of file\r\n"}),
    [](const ::testing::TestParamInfo<ReportCase>& caseInfo) { return std::string(caseInfo.param.name); });

// What a statement's hook adds: every part, and only the parts it fills.
void addEveryPart(RunTimeError error, runtime::ReportAdditions& additions) {
  // END_OF_FILE gets a trail only; any other error gets a lead and a place. The two branches
  // together cover all three parts and show that an unfilled part leaves no stray punctuation.
  if (error == RunTimeError::END_OF_FILE) {
    additions.trail().add("row 2 needs 2 values, 1 was read");
    return;
  }
  additions.lead().add("row 2, value ");
  additions.lead().addNumber(2);
  additions.placeAt(3, 5);
}

TEST(ReportAdditions, StandAroundTheMessageOfTheTable) {
  const std::pair<RunTimeError, const char*> cases[] = {
      {RunTimeError::INVALID_REAL, "- row 2, value 2: 'abc' is not a real number (line 3, column 5)\r\n"},
      {RunTimeError::END_OF_FILE, "- end of file: row 2 needs 2 values, 1 was read\r\n"},
  };
  for (const auto& [error, message] : cases) {
    testsupport::FakePlatform platform;
    // The init-capture is needed because a lambda cannot capture a structured binding by name
    // before C++20.
    testsupport::runInRunTime(platform, [error = error] {
      runtime::setStatementKind(StatementKind::READ);
      runtime::setStatementFile("TPM.TXT");
      runtime::setStatementReportHook(addEveryPart);
      // Both errors are given the same value. The message for END_OF_FILE has no place for it, and
      // the expected text shows that it is then dropped.
      runtime::raiseRunTimeError(error, {MessageValue::inputText("abc")});
    });
    // The enumerator's own value is the number printed after the F, so renumbering the enum
    // changes the reports.
    EXPECT_EQ(platform.standardError,
              "\r\nrun-time error F" + std::to_string(static_cast<int>(error)) + ": READ(TPM.TXT)\r\n" + message);
  }
}

TEST(ReportAdditions, EndWithTheStatement) {
  testsupport::FakePlatform platform;
  testsupport::runInRunTime(platform, [] {
    runtime::setStatementKind(StatementKind::READ);
    runtime::setStatementReportHook(addEveryPart);
    // Setting the next kind drops the hook of the READ statement. Were it kept, the report would
    // end in "- end of file: row 2 needs 2 values, 1 was read". A hook must therefore be set after
    // the kind of its statement, not before.
    runtime::setStatementKind(StatementKind::CLOSE);
    runtime::setStatementFile("TPM.TXT");
    runtime::raiseRunTimeError(RunTimeError::END_OF_FILE);
  });
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6501: CLOSE(TPM.TXT)\r\n- end of file\r\n");
}

// No statement is begun here, and the heading still reads MATH: it comes from the trap, not from a
// statement kind.
TEST(RunTimeError, MathReportHasNoFileName) {
  testsupport::FakePlatform platform;
  const auto status =
      testsupport::runInRunTime(platform, [] { runtime::handleFloatingPointTrap(runtime::TrapCause::INVALID); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n");
}

TEST(RunTimeError, TrapWordsAndNumbers) {
  const std::pair<runtime::TrapCause, const char*> cases[] = {
      {runtime::TrapCause::INVALID, "M6101: MATH\r\n- floating-point error: invalid\r\n"},
      {runtime::TrapCause::DIVIDE_BY_ZERO, "M6103: MATH\r\n- floating-point error: divide by zero\r\n"},
      {runtime::TrapCause::OVERFLOW, "M6104: MATH\r\n- floating-point error: overflow\r\n"},
      {runtime::TrapCause::STACK_FAULT, "M6110: MATH\r\n- floating-point error: stack overflow\r\n"},
  };
  for (const auto& [cause, tail] : cases) {
    testsupport::FakePlatform platform;
    testsupport::runInRunTime(platform, [cause = cause] { runtime::handleFloatingPointTrap(cause); });
    std::string expected = "\r\nrun-time error ";
    expected += tail;
    EXPECT_EQ(platform.standardError, expected);
  }
}

// A program that runs the run-time inside itself asks it why a run ended:
// the error of the last report, reported under its own number or not, and
// none in a fresh run-time.
TEST(RunTimeError, TheRaisedErrorIsKeptUntilAFreshRunTime) {
  testsupport::FakePlatform platform;
  testsupport::runInRunTime(platform, [] { runtime::raiseRunTimeError(RunTimeError::FILE_SIZE_LIMIT); });
  EXPECT_EQ(runtime::raisedRunTimeError(), RunTimeError::FILE_SIZE_LIMIT);
  // A trap is reported under an M number and is not kept as a RunTimeError. The expected nullopt
  // thus shows two things: the new run cleared FILE_SIZE_LIMIT, and the trap put nothing in its
  // place.
  testsupport::runInRunTime(platform, [] { runtime::handleFloatingPointTrap(runtime::TrapCause::OVERFLOW); });
  EXPECT_EQ(runtime::raisedRunTimeError(), std::nullopt);
}

TEST(ComposeMessage, FillsValuesInOrder) {
  char message[200];
  runtime::composeMessage(RunTimeError::COUNT_BEYOND_TABLES,
                          {MessageValue::word("states"), MessageValue::number(81), MessageValue::number(80)}, message,
                          sizeof message);
  EXPECT_STREQ(message, "number of states 81 is more than 80");
  // One value is passed; the limits -32767 and 32767 are part of the message's own text.
  runtime::composeMessage(RunTimeError::UNIT_NUMBER_OUT_OF_RANGE, {MessageValue::number(-40000)}, message,
                          sizeof message);
  EXPECT_STREQ(message, "unit number -40000 is outside -32767 to 32767");
}

TEST(ComposeMessage, InputTextIsQuotedEscapedAndCut) {
  char message[300];
  // The length is given because the text holds a zero byte, at which a plain C string would end.
  // The 10 bytes are 1, ., 5, escape, [, 2, J, zero, quote and backslash.
  const std::string text("1.5\x1b[2J\x00'\\", 10);
  runtime::composeMessage(RunTimeError::INVALID_REAL, {MessageValue::inputText(text)}, message, sizeof message);
  EXPECT_STREQ(message, "'1.5\\x1B[2J\\x00\\'\\\\' is not a real number");
  // Of the 100 digits 40 are kept, and the three dots that mark the cut stand inside the closing
  // quote.
  runtime::composeMessage(RunTimeError::INVALID_REAL, {MessageValue::inputText(std::string(100, '7'))}, message,
                          sizeof message);
  EXPECT_STREQ(message, ("'" + std::string(40, '7') + "...' is not a real number").c_str());
}

TEST(ComposeMessage, NeverOverrunsItsBuffer) {
  char message[8] = {};
  // The whole message has 11 characters. Eight bytes hold 7 of them and the terminating zero, and
  // the length returned is that of the text stored, not of the full message.
  const std::size_t length = runtime::composeMessage(RunTimeError::END_OF_FILE, {}, message, sizeof message);
  EXPECT_EQ(length, 7U);
  EXPECT_STREQ(message, "end of ");
}

}  // namespace
