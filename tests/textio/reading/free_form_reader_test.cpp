// Free-form read statements on a file unit: separators, record ends, repeats,
// null values, the slash, and the errors of bad values. Items start at the
// sentinel 9 (integer) or 9.0 (real), so "9" in a result means unchanged.
#include "textio/reading/free_form_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/units.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"
#include "textio/reading/read_observer.h"

namespace {

constexpr int UNIT = 62;

// Runs one statement with the items ("i" integer, "r" real) and, when
// nextItems is not empty, a second statement after it; returns the values of
// both, separated by " | ", followed by the report if the run ended.
std::string readStatements(const std::string& input, const std::string& items, const std::string& nextItems = "") {
  // Declared first so that it is destroyed last, after the platform and the finished run that used
  // TPM.TXT.
  testsupport::ScratchDirectory directory;
  testsupport::writeFile("TPM.TXT", input);
  testsupport::FakePlatform platform;
  std::ostringstream values;
  auto statement = [&values](const std::string& kinds) {
    // Both vectors have a slot for each item, so one index serves either kind. An item that
    // receives a null value or follows a slash keeps its 9.
    std::vector<std::int32_t> integers(kinds.size(), 9);
    std::vector<double> reals(kinds.size(), 9.0);
    textio::beginListRead(UNIT);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == 'i') {
        textio::readInteger(integers[i]);
      } else {
        textio::readReal(reals[i]);
      }
    }
    textio::endRead();
    // The values are written after endRead, so a statement that ends the run leaves none of them
    // in the result: "1 2 x" with "iii" gives just "error F6101".
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      values << (i == 0 ? "" : " ");
      if (kinds[i] == 'i') {
        values << integers[i];
      } else {
        values << reals[i];
      }
    }
  };
  const auto status = testsupport::runInRunTime(platform, [&] {
    runtime::openUnit(UNIT, "TPM.TXT", nullptr);
    statement(items);
    if (!nextItems.empty()) {
      // Written before the second statement starts, so a failure there still shows that the first
      // one finished, as in "1 2 | error F6501".
      values << " | ";
      statement(nextItems);
    }
  });
  std::string result = values.str();
  // A status is present when an error ended the run; a run that reaches the end of the lambda
  // gives none.
  if (status.has_value()) {
    const std::string& report = platform.standardError;
    // The report starts "run-time error F6103: READ(TPM.TXT)", so the first capital F begins the
    // code and the first colon ends it, which leaves "F6103".
    const auto start = report.find('F');
    result += "error " + report.substr(start, report.find(':') - start);
  }
  return result;
}

// The input is a C string and cannot carry a NUL; inputs with NULs are built as std::string in the
// separate tests further down.
struct ReaderCase {
  const char* input;
  const char* items;
  // Item kinds of a second statement on the same unit; an empty string means that there is none.
  const char* nextItems;
  const char* expected;
};

// Names the case by its input, with record ends and controls made visible.
void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << '"';
  for (const char* p = c.input; *p != '\0'; ++p) {
    if (*p == '\n') {
      *out << "\\n";
    } else if (*p == '\r') {
      *out << "\\r";
    } else if (*p == '\t') {
      *out << "\\t";
    } else {
      *out << *p;
    }
  }
  *out << "\" " << c.items;
}

class FreeFormReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FreeFormReader, ReadsTheValues) {
  const ReaderCase& c = GetParam();
  EXPECT_EQ(readStatements(c.input, c.items, c.nextItems), c.expected) << "input: " << c.input;
}

// Blanks around a comma belong to it, and so does a record end before it: "1\n,2" gives 1 and 2
// with no null between. Two commas in a row, or one before the first value, do give a null, which
// leaves the 9. Blank records are passed over, and the last record needs no record end.
INSTANTIATE_TEST_SUITE_P(
    Separators, FreeFormReader,
    ::testing::Values(ReaderCase{"1 2 3\n", "rrr", "", "1 2 3"}, ReaderCase{"1,2,3\n", "rrr", "", "1 2 3"},
                      ReaderCase{"1 , 2 ,3\n", "rrr", "", "1 2 3"}, ReaderCase{"1\t2\n", "ii", "", "1 2"},
                      ReaderCase{"1,,3\n", "rrr", "", "1 9 3"}, ReaderCase{",2,3\n", "rrr", "", "9 2 3"},
                      ReaderCase{"1,2,3,\n4\n", "iiii", "", "1 2 3 4"}, ReaderCase{"   ,2\n", "ii", "", "9 2"},
                      ReaderCase{"1\n,2\n", "ii", "", "1 2"}, ReaderCase{"1 2\n", "ii", "", "1 2"},
                      ReaderCase{"1 2", "ii", "", "1 2"}, ReaderCase{"1 2\r\n", "ii", "", "1 2"},
                      ReaderCase{"\n\n5 6\n", "ii", "", "5 6"}, ReaderCase{"\r\n \t\r\n5\r\n", "i", "", "5"}));

// A statement reads on into further records while it has items left, and its end drops the rest of
// the record it stopped in: from "1 2\n3 4\n5\n" three items take 1 2 3, the 4 is lost and the
// next statement gets 5. A statement without items still uses up one record. A lone carriage
// return makes the rest of its record unread, so "1 2\r3 4\n5 6" gives 1 2 5 6.
INSTANTIATE_TEST_SUITE_P(RecordsAndStatements, FreeFormReader,
                         ::testing::Values(ReaderCase{"1 2\n3 4\n5\n", "iii", "i", "1 2 3 | 5"},
                                           ReaderCase{"1 2 3 4\n5\n", "iii", "i", "1 2 3 | 5"},
                                           ReaderCase{"12 34\n56\n", "i", "i", "12 | 56"},
                                           ReaderCase{"1 2 3\n4\n", "iii", "i", "1 2 3 | 4"},
                                           ReaderCase{"1 2 3 \n4\n", "iii", "i", "1 2 3 | 4"},
                                           ReaderCase{"1 2\r3 4\n5 6\n", "iiii", "", "1 2 5 6"},
                                           ReaderCase{"skipped\n7\n", "", "i", " | 7"},
                                           ReaderCase{"1 2\n", "iii", "", "error F6501"},
                                           ReaderCase{"1 2", "ii", "i", "1 2 | error F6501"}));

// Copies left over at the end of a statement are dropped, and each copy is converted for the kind
// of its own item: 2*7.5 suits the real and then fails for the integer. A count with nothing after
// the star stands for that many nulls, and the count may have a base, so 16#2*1 is two ones. An
// empty quoted value acts as a null, and a carriage return after it does not hide the 0.3 that
// follows, unlike one after a number.
INSTANTIATE_TEST_SUITE_P(
    RepeatsAndNulls, FreeFormReader,
    ::testing::Values(ReaderCase{"3*0.5\n", "rrr", "", "0.5 0.5 0.5"}, ReaderCase{"2*0.5\n7\n", "r", "i", "0.5 | 7"},
                      ReaderCase{"2*7\n", "ir", "", "7 7"}, ReaderCase{"2*7.5\n", "ri", "", "error F6101"},
                      ReaderCase{"2* 7\n", "iii", "", "9 9 7"}, ReaderCase{"2*,7\n", "iii", "", "9 9 7"},
                      ReaderCase{"1* 7\n", "ii", "", "9 7"}, ReaderCase{"2*\n8\n", "ii", "i", "9 9 | 8"},
                      ReaderCase{"16#2*1\n", "ii", "", "1 1"}, ReaderCase{"1 2 /\n5\n", "iii", "i", "1 2 9 | 5"},
                      ReaderCase{"1 / 2\n", "ii", "", "1 9"}, ReaderCase{"2*5/\n", "iii", "", "5 5 9"},
                      ReaderCase{"/\n", "rr", "", "9 9"}, ReaderCase{"''\n", "i", "", "9"},
                      ReaderCase{"'' 4\n", "ii", "", "9 4"},
                      ReaderCase{"''\r0.3\n0.5 0.5\n", "rr", "rr", "9 0.3 | 0.5 0.5"},
                      ReaderCase{"''\r\n5\n", "i", "i", "9 | 5"}));

// The code depends on the item kind as well as the text: bad text gives F6101 for an integer and
// F6103 for a real, while too large a number gives F6100 and F6102. A missing or negative repeat
// count is reported like a zero one, F6502, and a second count is refused even when the first is
// 1.
INSTANTIATE_TEST_SUITE_P(
    BadValues, FreeFormReader,
    ::testing::Values(ReaderCase{"T\n", "i", "", "error F6101"}, ReaderCase{".TRUE.\n", "r", "", "error F6103"},
                      ReaderCase{"' '\n", "i", "", "error F6504"}, ReaderCase{"'it''s'\n", "r", "", "error F6504"},
                      ReaderCase{"'a\nbc'\n", "r", "", "error F6504"}, ReaderCase{"(1,2)\n", "r", "", "error F6504"},
                      ReaderCase{"( 1 ,\n 2 )\n", "r", "", "error F6504"}, ReaderCase{"0*5\n", "i", "", "error F6502"},
                      ReaderCase{"*5\n", "i", "", "error F6502"}, ReaderCase{"-2*5\n", "i", "", "error F6502"},
                      ReaderCase{"2*3*5\n", "i", "", "error F6503"}, ReaderCase{"1*3*5\n", "i", "", "error F6503"},
                      ReaderCase{"1.5 2\n", "ii", "", "error F6101"},
                      // A quote after value text is part of the value; it starts no quoted one.
                      ReaderCase{"0.5'\n", "r", "", "error F6103"}, ReaderCase{"99999999999\n", "i", "", "error F6100"},
                      ReaderCase{"16#F#F\n", "i", "", "error F6302"}, ReaderCase{"37#1\n", "i", "", "error F6303"},
                      ReaderCase{"1E999\n", "r", "", "error F6102"}, ReaderCase{"1.5x\n", "r", "", "error F6103"},
                      ReaderCase{"1 2 x\n", "iii", "", "error F6101"}));

TEST(FreeFormReaderValues, AValueSplitAcrossABufferRefill) {
  // The digits 1234 take offsets 1020 to 1023 and 56 starts at offset 1024, so the value lies
  // across that boundary. In the next input the 4 is at offset 1023 and the 2 at 1024.
  EXPECT_EQ(readStatements(std::string(1020, ' ') + "123456 7\n", "ii"), "123456 7");
  EXPECT_EQ(readStatements(std::string(1023, '\n') + "42\n", "i"), "42");
}

TEST(FreeFormReaderValues, AValueLongerThanTheTokenIsRejected) {
  const std::string digits(static_cast<std::size_t>(textio::TOKEN_CAPACITY) + 1, '1');
  // The report is the one for text that is no integer, not the F6100 that the shorter 99999999999
  // gets.
  EXPECT_EQ(readStatements(digits + "\n", "i"), "error F6101");
  EXPECT_EQ(readStatements("0." + digits + "\n", "r"), "error F6103");
  // "0." and the fives together are exactly TOKEN_CAPACITY characters, the longest text that still
  // converts. The stream prints six significant digits, hence 0.555556.
  EXPECT_EQ(readStatements("0." + std::string(static_cast<std::size_t>(textio::TOKEN_CAPACITY) - 2, '5') + "\n", "r"),
            "0.555556");
}

// Past the token's room an integer's report is 6101 whatever follows, so
// the value ends there; a real, or a value after a repeat prefix, still
// depends on what ends it ("*" or a separator) and is read on.
TEST(FreeFormReaderValues, AValueTooLongForTheTokenEndsWhenItsReportIsSettled) {
  const std::string nuls(100000, '\0');
  EXPECT_EQ(readStatements(nuls, "i"), "error F6101");
  EXPECT_EQ(readStatements(nuls + "*5\n", "i"), "error F6101");
  EXPECT_EQ(readStatements(nuls + "\n", "r"), "error F6103");
  // The star turns the long text into a repeat count, which is judged as an integer even though
  // the item is real: F6101 here, F6103 without the star.
  EXPECT_EQ(readStatements(nuls + "*5\n", "r"), "error F6101");
  EXPECT_EQ(readStatements("2*" + nuls + "*5\n", "i"), "error F6503");
  EXPECT_EQ(readStatements("2*" + nuls + "\n", "i"), "error F6101");
}

#ifndef _WIN32
// A device that never ends its data: the integer's report comes at once.
TEST(FreeFormReaderValues, AnEndlessRunOfNulsEndsAtTheToken) {
  testsupport::ScratchDirectory directory;
  std::filesystem::create_symlink("/dev/zero", "TPM.TXT");
  testsupport::FakePlatform platform;
  const auto status = testsupport::runInRunTime(platform, [] {
    runtime::openUnit(UNIT, "TPM.TXT", nullptr);
    std::int32_t value = 9;
    textio::beginListRead(UNIT);
    // The run ends inside this call, so no endRead follows. A reader that looked for a separator
    // first would never return.
    textio::readInteger(value);
  });
  EXPECT_EQ(status, 1);
  EXPECT_NE(platform.standardError.find("F6101"), std::string::npos) << platform.standardError;
}
#endif

TEST(FreeFormReaderValues, ReportsShowTheValueText) {
  testsupport::ScratchDirectory directory;
  testsupport::writeFile("TPM.TXT", "2 0.9x\x07\n");
  testsupport::FakePlatform platform;
  double values[2] = {};
  const auto status = testsupport::runInRunTime(platform, [&] {
    runtime::openUnit(UNIT, "TPM.TXT", nullptr);
    textio::beginListRead(UNIT);
    textio::readReal(values[0]);
    textio::readReal(values[1]);
  });
  EXPECT_EQ(status, 1);
  // Items are stored one by one, so the first keeps its value although the second ends the run.
  EXPECT_EQ(values[0], 2.0);
  EXPECT_EQ(platform.standardError,
            "\r\nrun-time error F6103: READ(TPM.TXT)\r\n- '0.9x\\x07' is not a real number (line 1, column 3)\r\n");
}

// Runs the statements (one string of item kinds each) with the naming;
// returns the message line of the report that ends the run, without "- ".
std::string reportMessage(const std::string& input, const std::vector<std::string>& statements,
                          const textio::ItemNaming* naming = nullptr) {
  testsupport::ScratchDirectory directory;
  testsupport::writeFile("TPM.TXT", input);
  testsupport::FakePlatform platform;
  testsupport::runInRunTime(platform, [&] {
    runtime::openUnit(UNIT, "TPM.TXT", nullptr);
    for (const std::string& kinds : statements) {
      textio::beginListRead(UNIT, naming);
      for (char kind : kinds) {
        // The values are discarded because the caller compares nothing but the report.
        std::int32_t integer = 0;
        double real = 0.0;
        if (kind == 'i') {
          textio::readInteger(integer);
        } else {
          textio::readReal(real);
        }
      }
      textio::endRead();
    }
  });
  const std::string& report = platform.standardError;
  const std::size_t start = report.find("\r\n- ");
  if (start == std::string::npos) return "no report: " + report;
  // Adding 4 steps over the "\r\n- " that was found, and the 6 taken from the length is those four
  // characters and the closing CR LF.
  return report.substr(start + 4, report.size() - start - 6);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// Each string in statements holds the item kinds of one statement.
struct PositionCase {
  const char* name;
  std::string input;
  std::vector<std::string> statements;
  std::string message;
};

void PrintTo(const PositionCase& c, std::ostream* out) { *out << c.name; }

class ValuePositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(ValuePositions, EndTheReport) {
  const PositionCase& c = GetParam();
  EXPECT_EQ(reportMessage(c.input, c.statements), c.message);
}

// Lines and columns count from 1 and point at the first character of the faulty part, with a tab
// as one column. For a repeat that is the value after the star, also when a later copy fails: "
// 2*1.5" reports column 5. A faulty count is reported where the count starts, or at the star if it
// is missing. A lone carriage return starts no new line, but record ends inside quotes do count.
// Long text is cut to 40 characters and "...".
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfValue, ValuePositions,
    ::testing::Values(
        PositionCase{"AcrossABufferRefill",
                     std::string(1020, ' ') + "12345x\n",
                     {"i"},
                     "'12345x' is not an integer (line 1, column 1021)"},
        PositionCase{"FarInALaterBuffer",
                     "1\n" + std::string(3000, ' ') + "y\n",
                     {"ii"},
                     "'y' is not an integer (line 2, column 3001)"},
        PositionCase{"AfterBlankRecords", "\n\r\n \t\n   x\n", {"i"}, "'x' is not an integer (line 4, column 4)"},
        PositionCase{"AfterALoneCarriageReturn", "1 2\r3 4\nx\n", {"iii"}, "'x' is not an integer (line 2, column 1)"},
        PositionCase{"AfterASlash", "1 / 2\n x\n", {"ii", "i"}, "'x' is not an integer (line 2, column 2)"},
        PositionCase{"EndedByItsRecordEnd", "1\nabc\n2\n", {"ir"}, "'abc' is not a real number (line 2, column 1)"},
        PositionCase{"InCrLfRecords", "1\r\n2\r\n x\r\n", {"iii"}, "'x' is not an integer (line 3, column 2)"},
        PositionCase{"TheValueOfARepeat", "1 3*abc\n", {"ir"}, "'abc' is not a real number (line 1, column 5)"},
        PositionCase{"ACopyOfARepeat", "7\n  2*1.5\n", {"iri"}, "'1.5' is not an integer (line 2, column 5)"},
        PositionCase{"ARepeatCountOfZero", "1 0*5\n", {"ii"}, "a repeat count of 0 is not allowed (line 1, column 3)"},
        PositionCase{"AMissingRepeatCount", "1\t*5\n", {"ii"}, "a repeat count of 0 is not allowed (line 1, column 3)"},
        PositionCase{"ABadRepeatCount", "1 x*5\n", {"ii"}, "'x' is not an integer (line 1, column 3)"},
        PositionCase{
            "ASecondRepeatCount", "1 2*3*5\n", {"ii"}, "a value cannot have a second repeat count (line 1, column 5)"},
        PositionCase{"AQuotedValue",
                     "1 'x'\n",
                     {"ii"},
                     "a parenthesised or quoted value cannot be read as a number (line 1, column 3)"},
        PositionCase{"ARepeatedQuotedValue",
                     "2*'x'\n",
                     {"i"},
                     "a parenthesised or quoted value cannot be read as a number (line 1, column 3)"},
        PositionCase{"AParenthesisedValueOverTwoRecords",
                     "1\n\t( 1 ,\n 2 )\n",
                     {"ir"},
                     "a parenthesised or quoted value cannot be read as a number (line 2, column 2)"},
        PositionCase{"ARepeatInsideParentheses",
                     "1 (2* 3)\n",
                     {"ii"},
                     "a parenthesised or quoted value cannot be read as a number (line 1, column 3)"},
        PositionCase{
            "AfterAQuotedValueOverAnEmptyRecord", "'\n\n' 7 y\n", {"iii"}, "'y' is not an integer (line 3, column 5)"},
        PositionCase{"LongerThanTheToken",
                     "  " + std::string(300, '1') + "\n",
                     {"i"},
                     "'" + std::string(40, '1') + "...' is not an integer (line 1, column 3)"},
        PositionCase{"BeyondTheLargestDouble",
                     "1 1E999\n",
                     {"ir"},
                     "real number '1E999' is too large for a double (line 1, column 3)"}),
    [](const ::testing::TestParamInfo<PositionCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The context is the third member of ItemNaming, here a C string. The index counts from 0, so
// index 1 is reported as "item 2".
void nameTestItem(const void* context, std::int32_t index, runtime::ReportText& out) {
  out.add(static_cast<const char*>(context));
  out.add(" item ");
  out.addNumber(index + 1);
}

void nameTestShortfall(const void* context, std::int32_t index, runtime::ReportText& out) {
  nameTestItem(context, index, out);
  out.add(" was not read");
}

TEST(FreeFormReaderValues, ReportsNameTheItemsAsTheStatementSays) {
  // The first function names an item whose value is bad, the second words the report when the file
  // ends before an item is read. Without the second, the report is the plain "end of file", as
  // itemsOnly shows below.
  const textio::ItemNaming naming{nameTestItem, nameTestShortfall, "the"};
  EXPECT_EQ(reportMessage("1 x\n", {"ii"}, &naming), "the item 2: 'x' is not an integer (line 1, column 3)");
  EXPECT_EQ(reportMessage("1 2\n", {"iii"}, &naming), "end of file: the item 3 was not read");
  // An end of file outside any item, or in a statement without a naming.
  EXPECT_EQ(reportMessage("1\n", {"i", ""}, &naming), "end of file");
  EXPECT_EQ(reportMessage("1 2\n", {"iii"}), "end of file");
  const textio::ItemNaming itemsOnly{nameTestItem, nullptr, "an"};
  EXPECT_EQ(reportMessage("1 2\n", {"iii"}, &itemsOnly), "end of file");
}

// Records what the observer is told, one line per item or statement end.
void recordItem(void* context, const textio::ItemRead& item) {
  // Indexed by the numeric value of the receipt, so the words must stay in the order of that
  // enumeration, and a new receipt needs a word here.
  static constexpr const char* RECEIPTS[] = {"value", "null", "slashed", "copy"};
  auto& log = *static_cast<std::ostringstream*>(context);
  log << item.index << ' ' << RECEIPTS[static_cast<int>(item.receipt)] << " '" << item.text << "' " << item.line << ':'
      << item.column << '\n';
}

void recordEnd(void* context, const textio::StatementEnd& end) {
  // Both callbacks get the same context, the log, so item lines and end lines appear in the order
  // of the calls.
  auto& log = *static_cast<std::ostringstream*>(context);
  log << "end " << (end.restSkipped ? "skips from " : "skips nothing ") << end.line << ':' << end.column << '\n';
}

TEST(FreeFormReaderValues, AnObserverIsToldWhatEveryItemReceivedAndWhere) {
  testsupport::ScratchDirectory directory;
  testsupport::writeFile("TPM.TXT", "5,,2*7/ 9\n  2*\n0.5 tail\n");
  testsupport::FakePlatform platform;
  std::ostringstream log;
  const textio::ReadObserver observer{recordItem, recordEnd, &log};
  const auto status = testsupport::runInRunTime(platform, [&] {
    textio::observeListReads(&observer);
    runtime::openUnit(UNIT, "TPM.TXT", nullptr);
    // One statement for each record: six items for the first, two for the second and one for the
    // third.
    for (int items : {6, 2, 1}) {
      double values[6] = {};
      textio::beginListRead(UNIT);
      for (int i = 0; i < items; ++i) textio::readReal(values[i]);
      textio::endRead();
    }
    // Removed before the observer and its log go out of scope, since the reader was given a
    // pointer to it.
    textio::observeListReads(nullptr);
  });
  EXPECT_EQ(status, std::nullopt);
  // In the first record the null is placed at the second comma, column 3, and the copy repeats the
  // position of the 7, column 6. Items after the slash have no position and show 0:0. The skipped
  // rest starts right after the slash at column 8, and in the last record at "tail", column 5. The
  // second record has nothing to skip, so its end also shows 0:0.
  EXPECT_EQ(log.str(),
            "0 value '5' 1:1\n1 null '' 1:3\n2 value '7' 1:6\n3 copy '7' 1:6\n4 slashed '' 0:0\n5 slashed '' 0:0\n"
            "end skips from 1:8\n"
            "0 null '' 2:5\n1 copy '' 2:5\nend skips nothing 0:0\n"
            "0 value '0.5' 3:1\nend skips from 3:5\n");
}

TEST(FreeFormReaderValues, AUnitNumberOutOfRangeHasNoStatementKind) {
  testsupport::FakePlatform platform;
  const auto status = testsupport::runInRunTime(platform, [] { textio::beginListRead(40000); });
  EXPECT_EQ(status, 1);
  // The first line stops after the code, without the ": READ(TPM.TXT)" that a failed read of an
  // open unit shows.
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6314\r\n- unit number 40000 is outside -32767 to 32767\r\n");
}

}  // namespace
