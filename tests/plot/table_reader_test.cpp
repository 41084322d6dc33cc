// The strict reader: tables as lagtable writes them read to the values their
// fields show, and every way a file can leave that layout is refused at the
// line and column where it does, with what was expected there.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "plot/table_reader.h"

namespace {

using lagplot::MISSING_VALUE;
using lagplot::readTable;
using lagplot::TableFormatError;

// The damage cases below cut this text by byte offset. The header is 3 + 4 × 7 characters and CR
// LF, 33 bytes; a lag record is 4 + 4 × 7 characters and CR LF, 34 bytes. A change to the layout
// here moves the offsets and columns those cases rely on.
const std::string WORKED_EXAMPLE =
    "  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n"
    "   0 1.0000  .0000  .0000 1.0000\r\n"
    "   1  .9000  .1000  .5000  .5000\r\n"
    "   2  .8600  .1400  .7000  .3000\r\n";

// Every kind of field lagtable writes: wide values, a negative one beside a
// value of 12.5, and one too wide for its field.
const std::string WIDE_VALUES =
    "  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n"
    "   0 1.0000  .0000  .0000 1.0000\r\n"
    "   112.5000 -.2500  .0000 1.0000\r\n"
    "   2*******-3.3750  .0000 1.0000\r\n";

// A table of n states and the given number of lag records, every value
// " 1.0000", in the layout lagtable writes.
std::string uniformTable(int states, int records) {
  std::string text = "  h";
  for (int i = 1; i <= states; ++i) {
    for (int j = 1; j <= states; ++j) {
      // A label has one character for each state number, so from 10 on the number shows as an
      // asterisk; every label stays 7 characters wide with its blank.
      text += std::string(" p(") + (i < 10 ? static_cast<char>('0' + i) : '*') + ',' +
              (j < 10 ? static_cast<char>('0' + j) : '*') + ')';
    }
  }
  text += "\r\n";
  for (int lag = 0; lag < records; ++lag) {
    const std::string number = std::to_string(lag);
    // The lag number fills 4 columns, the first of them blank. Lag 1000 has no room in the other
    // three and becomes asterisks; below that the number has at most 3 digits, so the count of
    // blanks cannot wrap below zero.
    text += lag >= 1000 ? std::string(" ***") : std::string(4 - number.size(), ' ') + number;
    for (int k = 0; k < states * states; ++k) text += " 1.0000";
    text += "\r\n";
  }
  return text;
}

TEST(TableReader, ReadsTheWorkedExampleToTheValuesItShows) {
  // The units run by lag, then by row, then by column. With 2 states, at(2, 2, 1) is element 2 × 4
  // + 1 × 2 + 0 = 10, which is 7000; the lag counts from 0 and the states from 1.
  const auto table = readTable(WORKED_EXAMPLE);
  EXPECT_EQ(table.stateCount, 2);
  EXPECT_EQ(table.lastLag(), 2);
  EXPECT_EQ(table.units,
            (std::vector<std::int32_t>{10000, 0, 0, 10000, 9000, 1000, 5000, 5000, 8600, 1400, 7000, 3000}));
  EXPECT_EQ(table.at(2, 2, 1), 7000);
}

TEST(TableReader, TakesLineFeedsAloneAsRecordEnds) {
  std::string text = WORKED_EXAMPLE;
  std::erase(text, '\r');
  EXPECT_EQ(readTable(text).units, readTable(WORKED_EXAMPLE).units);
}

TEST(TableReader, ReadsWideNegativeAndMissingValues) {
  // Fields are told apart by their columns, not by blanks: "   112.5000" is lag 1 followed by
  // 12.5000, and the asterisks of lag 2 touch both of their neighbours.
  const auto table = readTable(WIDE_VALUES);
  EXPECT_EQ(table.at(1, 1, 1), 125000);
  EXPECT_EQ(table.at(1, 1, 2), -2500);
  EXPECT_EQ(table.at(2, 1, 1), MISSING_VALUE);
  EXPECT_EQ(table.at(2, 1, 2), -33750);
}

TEST(TableReader, ReadsTheTableOfNoStates) {
  // A header that stops after " p(" stands for zero states. The records then hold a lag number
  // alone, and the lags are still counted. The same stump behind complete labels is refused, as
  // the CutLabel case shows.
  const auto table = readTable("  h p(\r\n   0\r\n   1\r\n   2\r\n");
  EXPECT_EQ(table.stateCount, 0);
  EXPECT_EQ(table.lastLag(), 2);
  EXPECT_TRUE(table.units.empty());
}

TEST(TableReader, NumbersStatesFromTenOnByTheirPlace) {
  // States 10 and 11 have the same label, so the number of states can come only from the count of
  // labels: 121 labels make 11 states.
  const auto table = readTable(uniformTable(11, 2));
  EXPECT_EQ(table.stateCount, 11);
  EXPECT_EQ(table.at(1, 11, 11), 10000);
}

// The 1001 records are lags 0 to 1000, and the last one is the first whose number no longer fits.
TEST(TableReader, ReadsLagOneThousandShownAsAsterisks) { EXPECT_EQ(readTable(uniformTable(1, 1001)).lastLag(), 1000); }

// Line and column count from 1, and the column is that of the start of the faulty field, not of
// the faulty character in it.
struct DamagedTable {
  const char* name;
  std::string text;
  int line;
  int column;
  std::string message;
};

// Failures name the case, not the bytes of its parameters.
void PrintTo(const DamagedTable& damaged, std::ostream* out) { *out << damaged.name; }

class DamagedTables : public testing::TestWithParam<DamagedTable> {};

TEST_P(DamagedTables, AreRefusedWhereTheyLeaveTheLayout) {
  const auto& damaged = GetParam();
  try {
    readTable(damaged.text);
    // Reached only if the reader accepts the damaged text; without it such a case would pass
    // unnoticed.
    FAIL() << "read without error";
  } catch (const TableFormatError& error) {
    EXPECT_EQ(error.line, damaged.line);
    EXPECT_EQ(error.column, damaged.column);
    EXPECT_EQ(std::string(error.what()), damaged.message);
  }
}

// The worked example with its text from position at replaced by
// replacement.
std::string changed(std::size_t at, std::size_t length, const std::string& replacement) {
  // Works on a copy, so the cases do not affect one another. A length of 0 inserts the
  // replacement, and an empty replacement removes the text.
  return std::string(WORKED_EXAMPLE).replace(at, length, replacement);
}

constexpr std::size_t RECORD_3 = 33 + 34;  // where the record of lag 1 begins

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTables,
    testing::Values(
        DamagedTable{"EmptyFile", "", 1, 1, "expected the header record (\"  h p(1,1) ...\"), found an empty file"},
        DamagedTable{"MissingHeader", WORKED_EXAMPLE.substr(33), 1, 1,
                     "expected the header record (\"  h p(1,1) ...\"), found \"   0 1.0000  .0000  .000...\""},
        DamagedTable{"HeaderOnly", WORKED_EXAMPLE.substr(0, 33), 2, 1,
                     "expected the record of lag 0, found the end of the file"},
        DamagedTable{"CutRecord", WORKED_EXAMPLE.substr(0, RECORD_3 + 14), 3, 12,
                     "expected a field of 7 characters, found the record cut after \"  .\""},
        DamagedTable{"CutInTheMiddle", changed(RECORD_3 + 14, 18, ""), 3, 12,
                     "expected a field of 7 characters, found the record cut after \"  .\""},
        DamagedTable{"LettersInAField", changed(RECORD_3 + 14, 1, "x"), 3, 12,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \"  .x000\""},
        DamagedTable{"FieldMissing", changed(RECORD_3 + 25, 7, ""), 3, 26, "expected 4 values in the record, found 3"},
        DamagedTable{"FieldTooMany", changed(RECORD_3 + 32, 0, "  .5000"), 3, 33,
                     "expected the end of the record after 4 values, found \"  .5000\""},
        DamagedTable{"FieldsShifted", changed(RECORD_3 + 4, 0, " "), 3, 5,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \"   .900\""},
        DamagedTable{"LeadingZero", changed(RECORD_3 + 4, 7, " 0.9000"), 3, 5,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \" 0.9000\""},
        DamagedTable{"NegativeZero", changed(RECORD_3 + 11, 7, " -.0000"), 3, 12,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \" -.0000\""},
        DamagedTable{"WrongLagNumber", changed(RECORD_3, 4, "   7"), 3, 1,
                     "expected the lag number \"   1\", found \"   7\""},
        DamagedTable{"BlankLineAtTheEnd", WORKED_EXAMPLE + "\r\n", 5, 1,
                     "expected the lag number \"   3\", found \"\""},
        DamagedTable{"NoLastLineEnd", WORKED_EXAMPLE.substr(0, WORKED_EXAMPLE.size() - 2), 4, 33,
                     "expected the end of the record (CR LF or LF), found the end of the file"},
        DamagedTable{"WrongLabel", changed(11, 6, "p(2,1)"), 1, 12, "expected the label \"p(1,2)\", found \"p(2,1)\""},
        DamagedTable{"LabelsNotSquare", changed(24, 7, ""), 1, 25,
                     "expected a square number of labels (N*N for N states), found 3"},
        DamagedTable{"CutLabel", WORKED_EXAMPLE.substr(0, 27) + "\r\n", 1, 26,
                     "expected a label \"p(i,j)\", found \"p(\""},
        DamagedTable{"BinaryBytes", changed(RECORD_3 + 6, 1, std::string("\0\x9b", 2)), 3, 5,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \"  \\x00\\x9b900\""}),
    [](const testing::TestParamInfo<DamagedTable>& caseInfo) { return caseInfo.param.name; });

}  // namespace
