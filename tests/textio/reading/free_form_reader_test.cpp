// Free-form read statements on a file unit: separators, record ends, repeats,
// null values, the slash, and the errors of bad values. Items start at the
// sentinel 9 (integer) or 9.0 (real), so "9" in a result means unchanged.
#include "textio/reading/free_form_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "runtime/units.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"

namespace {

constexpr int UNIT = 62;

// Runs one statement with the items ("i" integer, "r" real) and, when
// nextItems is not empty, a second statement after it; returns the values of
// both, separated by " | ", followed by the report if the run ended.
std::string readStatements(const std::string& input, const std::string& items, const std::string& nextItems = "") {
  testsupport::ScratchDirectory directory;
  testsupport::writeFile("TPM.TXT", input);
  testsupport::FakePlatform platform;
  std::ostringstream values;
  auto statement = [&values](const std::string& kinds) {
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
      values << " | ";
      statement(nextItems);
    }
  });
  std::string result = values.str();
  if (status.has_value()) {
    const std::string& report = platform.standardError;
    const auto start = report.find('F');
    result += "error " + report.substr(start, report.find(':') - start);
  }
  return result;
}

struct ReaderCase {
  const char* input;
  const char* items;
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

INSTANTIATE_TEST_SUITE_P(
    Separators, FreeFormReader,
    ::testing::Values(ReaderCase{"1 2 3\n", "rrr", "", "1 2 3"}, ReaderCase{"1,2,3\n", "rrr", "", "1 2 3"},
                      ReaderCase{"1 , 2 ,3\n", "rrr", "", "1 2 3"}, ReaderCase{"1\t2\n", "ii", "", "1 2"},
                      ReaderCase{"1,,3\n", "rrr", "", "1 9 3"}, ReaderCase{",2,3\n", "rrr", "", "9 2 3"},
                      ReaderCase{"1,2,3,\n4\n", "iiii", "", "1 2 3 4"}, ReaderCase{"   ,2\n", "ii", "", "9 2"},
                      ReaderCase{"1\n,2\n", "ii", "", "1 2"}, ReaderCase{"1 2\n", "ii", "", "1 2"},
                      ReaderCase{"1 2", "ii", "", "1 2"}, ReaderCase{"1 2\r\n", "ii", "", "1 2"},
                      ReaderCase{"\n\n5 6\n", "ii", "", "5 6"}, ReaderCase{"\r\n \t\r\n5\r\n", "i", "", "5"}));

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

INSTANTIATE_TEST_SUITE_P(
    BadValues, FreeFormReader,
    ::testing::Values(ReaderCase{"T\n", "i", "", "error F6101"}, ReaderCase{".TRUE.\n", "r", "", "error F6103"},
                      ReaderCase{"' '\n", "i", "", "error F6504"}, ReaderCase{"'it''s'\n", "r", "", "error F6504"},
                      ReaderCase{"'a\nbc'\n", "r", "", "error F6504"}, ReaderCase{"(1,2)\n", "r", "", "error F6504"},
                      ReaderCase{"( 1 ,\n 2 )\n", "r", "", "error F6504"}, ReaderCase{"0*5\n", "i", "", "error F6502"},
                      ReaderCase{"*5\n", "i", "", "error F6502"}, ReaderCase{"-2*5\n", "i", "", "error F6502"},
                      ReaderCase{"2*3*5\n", "i", "", "error F6503"}, ReaderCase{"1*3*5\n", "i", "", "error F6503"},
                      ReaderCase{"1.5 2\n", "ii", "", "error F6101"},
                      ReaderCase{"99999999999\n", "i", "", "error F6100"},
                      ReaderCase{"16#F#F\n", "i", "", "error F6302"}, ReaderCase{"37#1\n", "i", "", "error F6303"},
                      ReaderCase{"1E999\n", "r", "", "error F6102"}, ReaderCase{"1.5x\n", "r", "", "error F6103"},
                      ReaderCase{"1 2 x\n", "iii", "", "error F6101"}));

TEST(FreeFormReaderValues, AValueSplitAcrossABufferRefill) {
  EXPECT_EQ(readStatements(std::string(1020, ' ') + "123456 7\n", "ii"), "123456 7");
  EXPECT_EQ(readStatements(std::string(1023, '\n') + "42\n", "i"), "42");
}

TEST(FreeFormReaderValues, AValueLongerThanTheTokenIsRejected) {
  const std::string digits(static_cast<std::size_t>(textio::TOKEN_CAPACITY) + 1, '1');
  EXPECT_EQ(readStatements(digits + "\n", "i"), "error F6101");
  EXPECT_EQ(readStatements("0." + digits + "\n", "r"), "error F6103");
  EXPECT_EQ(readStatements("0." + std::string(static_cast<std::size_t>(textio::TOKEN_CAPACITY) - 2, '5') + "\n", "r"),
            "0.555556");
}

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
  EXPECT_EQ(values[0], 2.0);
  EXPECT_EQ(platform.standardError,
            "\r\nrun-time error F6103: READ(TPM.TXT)\r\n- '0.9x\\x07' is not a real number\r\n");
}

TEST(FreeFormReaderValues, AUnitNumberOutOfRangeHasNoStatementKind) {
  testsupport::FakePlatform platform;
  const auto status = testsupport::runInRunTime(platform, [] { textio::beginListRead(40000); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6314\r\n- unit number 40000 is outside -32767 to 32767\r\n");
}

}  // namespace
