// The strict reader: tables as lagtable writes them read to the values their
// fields show, at most 80 states and lags 0 to 1000; every way a file can
// leave that layout is refused at the line and column where it does, with
// what was expected there; a table cut short anywhere says so; and the
// reading stops at the record that leaves the layout, however long the
// bytes run on.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lagplot/reading/table_reader.h"

namespace {

using lagplot::MISSING_VALUE;
using lagplot::ReadBytes;
using lagplot::readTable;
using lagplot::TableFormatError;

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
      text += std::string(" p(") + (i < 10 ? static_cast<char>('0' + i) : '*') + ',' +
              (j < 10 ? static_cast<char>('0' + j) : '*') + ')';
    }
  }
  text += "\r\n";
  for (int lag = 0; lag < records; ++lag) {
    const std::string number = std::to_string(lag);
    text += lag >= 1000 ? std::string(" ***") : std::string(4 - number.size(), ' ') + number;
    for (int k = 0; k < states * states; ++k) text += " 1.0000";
    text += "\r\n";
  }
  return text;
}

TEST(TableReader, ReadsTheWorkedExampleToTheValuesItShows) {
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
  const auto table = readTable(WIDE_VALUES);
  EXPECT_EQ(table.at(1, 1, 1), 125000);
  EXPECT_EQ(table.at(1, 1, 2), -2500);
  EXPECT_EQ(table.at(2, 1, 1), MISSING_VALUE);
  EXPECT_EQ(table.at(2, 1, 2), -33750);
}

TEST(TableReader, ReadsTheTableOfNoStates) {
  const auto table = readTable("  h p(\r\n   0\r\n   1\r\n   2\r\n");
  EXPECT_EQ(table.stateCount, 0);
  EXPECT_EQ(table.lastLag(), 2);
  EXPECT_TRUE(table.units.empty());
}

TEST(TableReader, NumbersStatesFromTenOnByTheirPlace) {
  const auto table = readTable(uniformTable(11, 2));
  EXPECT_EQ(table.stateCount, 11);
  EXPECT_EQ(table.at(1, 11, 11), 10000);
}

TEST(TableReader, ReadsTheLargestTables) {
  EXPECT_EQ(readTable(uniformTable(1, 1001)).lastLag(), 1000);  // lag 1000 shows as asterisks
  const auto table = readTable(uniformTable(80, 2));
  EXPECT_EQ(table.stateCount, 80);
  EXPECT_EQ(table.at(1, 80, 80), 10000);
}

// The text in pieces of random sizes from 1 byte up, as a pipe gives them.
ReadBytes inPieces(const std::string& text, unsigned seed) {
  return [&text, at = std::size_t{0}, random = std::mt19937(seed)](char* into, std::size_t room) mutable {
    const std::size_t size = std::min({room, text.size() - at, std::size_t{1} + random() % 70000});
    std::copy_n(text.data() + at, size, into);
    at += size;
    return size;
  };
}

TEST(TableReader, ReadsTheSameFromPiecesOfAnySize) {
  // Records of 44,804 bytes run across the blocks of the reading.
  const std::string large = uniformTable(80, 4);
  for (unsigned seed = 1; seed <= 3; ++seed) {
    EXPECT_EQ(readTable(inPieces(WORKED_EXAMPLE, seed)).units, readTable(WORKED_EXAMPLE).units);
    const auto table = readTable(inPieces(large, seed));
    EXPECT_EQ(table.lastLag(), 3);
    EXPECT_EQ(table.units.size(), 4U * 6400U);
  }
}

const std::string ENDED_EARLY = " (the table is cut short, or lagtable is still writing it)";

// Read while lagtable writes it, a table may end at any byte: it reads to
// the lags it has when it ends with a whole record, and is refused with a
// message that says it ends early otherwise.
TEST(TableReader, SaysWhereATableCutShortEnds) {
  std::string lineFeedsOnly = WORKED_EXAMPLE;
  std::erase(lineFeedsOnly, '\r');
  for (const std::string& whole : {WORKED_EXAMPLE, lineFeedsOnly}) {
    const std::size_t headerEnd = whole.find('\n') + 1;
    for (std::size_t size = 0; size < whole.size(); ++size) {
      const std::string cut = whole.substr(0, size);
      const bool wholeRecords = size > headerEnd && cut.back() == '\n';
      try {
        const auto table = readTable(cut);
        EXPECT_TRUE(wholeRecords) << size;
        EXPECT_EQ(table.lagCount, std::count(cut.begin(), cut.end(), '\n') - 1) << size;
      } catch (const TableFormatError& error) {
        EXPECT_FALSE(wholeRecords) << size;
        EXPECT_TRUE(std::string(error.what()).ends_with(ENDED_EARLY)) << size << ": " << error.what();
      }
    }
  }
}

// Endless bytes, counted as they are read.
struct EndlessBytes {
  std::size_t taken = 0;
  ReadBytes read(const std::string& start, char repeated) {
    return [this, start, repeated](char* into, std::size_t room) {
      for (std::size_t k = 0; k < room; ++k, ++taken) into[k] = taken < start.size() ? start[taken] : repeated;
      return room;
    };
  }
};

// The reading's buffer holds the longest record and a block of 64 KiB.
constexpr std::size_t FEW_BLOCKS = 256 * 1024;

TEST(TableReader, StopsReadingAtTheRecordThatLeavesTheLayout) {
  const struct {
    std::string start;
    char repeated;
    int line;
    int column;
  } cases[] = {
      {"", '\0', 1, 1},                                 // a device of zeros
      {"", ' ', 1, 1},                                  // blanks without end
      {"  h p(1,1) p(1,2)", ' ', 1, 19},                // a header that never ends
      {WORKED_EXAMPLE.substr(0, 33 + 32), '5', 2, 33},  // a record that never ends
  };
  for (const auto& endless : cases) {
    EndlessBytes bytes;
    try {
      readTable(bytes.read(endless.start, endless.repeated));
      FAIL() << "read without error";
    } catch (const TableFormatError& error) {
      EXPECT_EQ(error.line, endless.line) << error.what();
      EXPECT_EQ(error.column, endless.column) << error.what();
    }
    EXPECT_LT(bytes.taken, FEW_BLOCKS) << endless.start;
  }
}

TEST(TableReader, StopsReadingAfterLagOneThousand) {
  std::string endless = uniformTable(1, 1001);
  for (int k = 0; k < 2000; ++k) endless += " *** 1.0000\r\n";
  EndlessBytes bytes;
  try {
    readTable(bytes.read(endless, ' '));
    FAIL() << "read without error";
  } catch (const TableFormatError& error) {
    EXPECT_EQ(error.line, 1003);
    EXPECT_EQ(error.column, 1);
    EXPECT_EQ(std::string(error.what()),
              "expected the end of the file after the record of lag 1000 (a table holds at most 1000 lags), found "
              "\" *** 1.0000\"");
  }
  EXPECT_LT(bytes.taken, uniformTable(1, 1002).size() + FEW_BLOCKS);
}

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
  return std::string(WORKED_EXAMPLE).replace(at, length, replacement);
}

constexpr std::size_t RECORD_3 = 33 + 34;  // where the record of lag 1 begins

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTables,
    testing::Values(
        DamagedTable{"EmptyFile", "", 1, 1,
                     "expected the header record (\"  h p(1,1) ...\"), found an empty file" + ENDED_EARLY},
        DamagedTable{"MissingHeader", WORKED_EXAMPLE.substr(33), 1, 1,
                     "expected the header record (\"  h p(1,1) ...\"), found \"   0 1.0000  .0000  .000\"..."},
        DamagedTable{"HeaderOnly", WORKED_EXAMPLE.substr(0, 33), 2, 1,
                     "expected the record of lag 0, found the end of the file" + ENDED_EARLY},
        DamagedTable{"CutRecord", WORKED_EXAMPLE.substr(0, RECORD_3 + 14), 3, 15,
                     "expected 4 values in the record of lag 1, found the end of the file after 1" + ENDED_EARLY},
        DamagedTable{"CutInTheMiddle", changed(RECORD_3 + 14, 18, ""), 3, 12,
                     "expected a field of 7 characters, found the record cut after \"  .\""},
        DamagedTable{"LettersInAField", changed(RECORD_3 + 14, 1, "x"), 3, 12,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \"  .x000\""},
        DamagedTable{"FieldMissing", changed(RECORD_3 + 25, 7, ""), 3, 26,
                     "expected 4 values in the record of lag 1, found 3"},
        DamagedTable{"FieldTooMany", changed(RECORD_3 + 32, 0, "  .5000"), 3, 33,
                     "expected the end of the record after 4 values, found \"  .5000\""},
        DamagedTable{"FieldsShifted", changed(RECORD_3 + 4, 0, " "), 3, 5,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \"   .900\""},
        DamagedTable{"LeadingZero", changed(RECORD_3 + 4, 7, " 0.9000"), 3, 5,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \" 0.9000\", which lagtable "
                     "writes as \"  .9000\""},
        DamagedTable{"NegativeZero", changed(RECORD_3 + 11, 7, " -.0000"), 3, 12,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \" -.0000\", which lagtable "
                     "writes as \"  .0000\""},
        DamagedTable{"WrongLagNumber", changed(RECORD_3, 4, "   7"), 3, 1,
                     "expected the lag number \"   1\", found \"   7\""},
        DamagedTable{"BlankLineAtTheEnd", WORKED_EXAMPLE + "\r\n", 5, 1,
                     "expected the lag number \"   3\", found the end of the record"},
        DamagedTable{"NoLastLineEnd", WORKED_EXAMPLE.substr(0, WORKED_EXAMPLE.size() - 2), 4, 33,
                     "expected the end of the record (CR LF or LF), found the end of the file" + ENDED_EARLY},
        DamagedTable{"NoLastLineFeed", WORKED_EXAMPLE.substr(0, WORKED_EXAMPLE.size() - 1), 4, 34,
                     "expected the end of the record (CR LF or LF), found the end of the file" + ENDED_EARLY},
        DamagedTable{"WrongLabel", changed(11, 6, "p(2,1)"), 1, 12, "expected the label \"p(1,2)\", found \"p(2,1)\""},
        DamagedTable{"LabelsNotSquare", changed(24, 7, ""), 1, 25,
                     "expected a blank and the label \"p(2,2)\", found the end of the record"},
        DamagedTable{"RowOfLabelsEnds", changed(17, 14, ""), 1, 18,
                     "expected a blank and the next label, found the end of the record"},
        DamagedTable{"LabelOutOfOrder", changed(18, 6, "p(2,2)"), 1, 19,
                     "expected the label \"p(1,3)\" or \"p(2,1)\", found \"p(2,2)\""},
        DamagedTable{"CutLabel", WORKED_EXAMPLE.substr(0, 27) + "\r\n", 1, 28,
                     "expected the label \"p(2,2)\", found the end of the record"},
        DamagedTable{"LabelsRunOn", changed(31, 0, " p(3,1)"), 1, 32,
                     "expected the end of the record after the 4 labels of 2 states, found \" p(3,1)\""},
        DamagedTable{"EightyOneStates", uniformTable(81, 1), 1, 4 + 80 * 7 + 1,
                     "expected the label \"p(2,1)\" (a table has at most 80 states), found \"p(1,*)\""},
        DamagedTable{"NotAHeader", std::string(1000, ' '), 1, 1,
                     "expected the header record (\"  h p(1,1) ...\"), found \"                        \"..."},
        DamagedTable{"BinaryBytes", changed(RECORD_3 + 6, 1, std::string("\0\x9b", 2)), 3, 5,
                     "expected an F7.4 field such as \"  .5000\" or \"*******\", found \"  \\x00\\x9B900\""}),
    [](const testing::TestParamInfo<DamagedTable>& caseInfo) { return caseInfo.param.name; });

}  // namespace
