// Write statements through the format engine into a file unit: the records
// the two program formats produce, the general format rules, and the faults
// raised where execution meets them, after the characters before them.
#include "textio/format/format_writer_testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/units.h"
#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"

namespace {

// The marker counts index pairs, and each pair takes two integers. The X inside the group puts the
// blank between pairs.
constexpr char HEADER_FORMAT[] = "(X,' h ',^('p(',I1,',',I1,')',X))";
constexpr char ROW_FORMAT[] = "(X,I3,^(F7.4),X)";

using Item = std::variant<std::int32_t, double>;

// A faulting run can fill both members: the characters written before the fault and the head of
// its report.
struct Outcome {
  std::string file;
  std::string report;  // "F6989: WRITE(out.txt)" or empty
};

// Runs the statements on unit 5 connected to a fresh file; returns the file's
// bytes after the run and the head of the report, if any.
Outcome run(const std::function<void()>& statements) {
  testsupport::ScratchDirectory directory;
  testsupport::FakePlatform platform;
  const auto status = testsupport::runInRunTime(platform, [&] {
    runtime::openUnit(5, "out.txt", "UNKNOWN");
    statements();
    runtime::closeUnit(5);
  });
  Outcome outcome{testsupport::readFile("out.txt"), ""};
  // A status is present when a run-time error ended the statements early; a run that reaches its
  // end leaves the report empty.
  if (status.has_value()) {
    const std::string& report = platform.standardError;
    // The report opens with a line break (2 characters) and "run-time error " (15), so the code
    // starts at index 17. For F6989 on out.txt the closing parenthesis is at index 37, and 37 - 16
    // = 21 characters take it in.
    outcome.report = report.substr(17, report.find(')') - 16);
  }
  return outcome;
}

void statement(const char* format, std::int32_t repeat, const std::vector<Item>& items) {
  textio::beginFormattedWrite(5, format);
  textio::supplyRepeatCount(repeat);
  for (const Item& item : items) {
    if (std::holds_alternative<std::int32_t>(item)) {
      textio::writeInteger(std::get<std::int32_t>(item));
    } else {
      textio::writeReal(std::get<double>(item));
    }
  }
  textio::endWrite();
}

Outcome runStatement(const char* format, std::int32_t repeat, const std::vector<Item>& items) {
  return run([&] { statement(format, repeat, items); });
}

// Yields n * n pairs, that is 2 * n * n integers, with the second index running fastest; the
// matching repeat count is n * n.
std::vector<Item> headerItems(int n) {
  std::vector<Item> items;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      items.emplace_back(i);
      items.emplace_back(j);
    }
  }
  return items;
}

std::vector<Item> rowItems(int lag, int values, double value) {
  std::vector<Item> items{lag};
  for (int k = 0; k < values; ++k) items.emplace_back(value);
  return items;
}

TEST(ProgramFormats, WorkedExample) {
  const Outcome outcome = run([] {
    // Two states give 2 * 2 = 4 pairs, so 4 is the repeat count of the header and of both rows.
    statement(HEADER_FORMAT, 4, headerItems(2));
    statement(ROW_FORMAT, 4, {0, 1.0, 0.0, 0.0, 1.0});
    statement(ROW_FORMAT, 4, {2, 0.86, 0.14, 0.70, 0.30});
  });
  EXPECT_EQ(outcome.file,
            "  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n   0 1.0000  .0000  .0000 1.0000\r\n"
            "   2  .8600  .1400  .7000  .3000\r\n");
  EXPECT_EQ(outcome.report, "");
}

TEST(ProgramFormats, RecordLengthsForTenAndEightyStates) {
  // The header has 4 characters before the group and 7 per pair, less the last blank, which X does
  // not write: 4 + 7 * 100 - 1 = 703. A row has 4 + 7 * 100 = 704. The 4 added to the file size
  // below is two line ends.
  for (const auto& [n, header, row] : {std::tuple{10, 703U, 704U}, std::tuple{80, 44803U, 44804U}}) {
    const Outcome outcome = run([n = n] {
      statement(HEADER_FORMAT, n * n, headerItems(n));
      statement(ROW_FORMAT, n * n, rowItems(1, n * n, 0.5));
    });
    const std::size_t firstEnd = outcome.file.find("\r\n");
    EXPECT_EQ(firstEnd, header);
    EXPECT_EQ(outcome.file.size(), header + row + 4);
    EXPECT_EQ(outcome.file.substr(outcome.file.size() - 9), "  .5000\r\n");
    // With ten states the index 10 does not fit I1 and shows as an asterisk. The first 80
    // characters are the 4 leading ones, ten pairs of 7 and one of 6; the last 76 are eleven pairs
    // without a final blank.
    if (n == 10) {
      EXPECT_EQ(outcome.file.substr(0, 80),
                "  h p(1,1) p(1,2) p(1,3) p(1,4) p(1,5) p(1,6) p(1,7) p(1,8) p(1,9) p(1,*) p(2,1)");
      EXPECT_EQ(outcome.file.substr(header - 76, 76),
                "p(9,*) p(*,1) p(*,2) p(*,3) p(*,4) p(*,5) p(*,6) p(*,7) p(*,8) p(*,9) p(*,*)");
    }
  }
}

struct RecordCase {
  const char* name;
  const char* format;
  std::int32_t repeat;
  std::vector<Item> items;
  std::string file;
  std::string report;
};

// GoogleTest finds this by its name and signature; without it a failing case would be printed as
// the raw bytes of the struct.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class Records : public ::testing::TestWithParam<RecordCase> {};

TEST_P(Records, AreWrittenAsTheFormatSays) {
  const RecordCase& c = GetParam();
  const Outcome outcome = runStatement(c.format, c.repeat, c.items);
  EXPECT_EQ(outcome.file, c.file);
  EXPECT_EQ(outcome.report, c.report);
}

// GoogleTest builds the test name from this, so case names must be unique within a suite and free
// of blanks and punctuation.
std::string caseName(const ::testing::TestParamInfo<RecordCase>& caseInfo) { return caseInfo.param.name; }

// A group runs once even for a count of zero or less, so the header without states still writes
// "p(" and stops at the first I1 that has no item. Surplus items revert to the group, not to the
// start: in MoreItemsThanOnePass the third value opens a new record without the I3 field.
INSTANTIATE_TEST_SUITE_P(
    ProgramFormats, Records,
    ::testing::Values(
        RecordCase{"LagThousand", ROW_FORMAT, 1, {1000, 0.5}, " ***  .5000\r\n", ""},
        RecordCase{"NoStatesHeader", HEADER_FORMAT, 0, {}, "  h p(\r\n", ""},
        RecordCase{"NoStatesRow", ROW_FORMAT, 0, {0}, "   0\r\n", ""},
        RecordCase{"FewerItemsThanThePassAsks", HEADER_FORMAT, 4, {1, 1, 1}, "  h p(1,1) p(1,\r\n", ""},
        RecordCase{
            "MoreItemsThanOnePass", ROW_FORMAT, 2, {7, 0.5, 0.25, 0.125}, "   7  .5000  .2500\r\n  .1250\r\n", ""},
        RecordCase{"MarkerOfZeroRunsTheGroupOnce", ROW_FORMAT, 0, {3, 0.5, 0.25}, "   3  .5000\r\n  .2500\r\n", ""},
        RecordCase{"NegativeMarker", ROW_FORMAT, -7, {3, 0.5, 0.25}, "   3  .5000\r\n  .2500\r\n", ""}),
    caseName);

// X moves the position, and blanks appear once something is written after it: (I2,5X) gives " 1",
// while (3X,'a') gives three blanks and the letter. A zero marker before X skips nothing, unlike
// one before a group. Blanks from a field do stay, as I3.0 shows for the value 0.
INSTANTIATE_TEST_SUITE_P(
    FormatRules, Records,
    ::testing::Values(
        RecordCase{
            "TrailingTextIgnored", "(X,I3,^(F7.4),X)(X,I3,^(F7.4),X)", 2, {7, 0.5, 0.25}, "   7  .5000  .2500\r\n", ""},
        RecordCase{
            "BlanksAndLowerCase", "( x , i 3 , ^ ( f 7 . 4 ) , x )", 2, {7, 0.5, 0.25}, "   7  .5000  .2500\r\n", ""},
        RecordCase{"CommasLeftOut", "(X I3 ^(F7.4) X)", 2, {7, 0.5, 0.25}, "   7  .5000  .2500\r\n", ""},
        RecordCase{"DoubledApostrophe", "('it''s',I2)", 0, {5}, "it's 5\r\n", ""},
        RecordCase{"QuotationMarks", "(\"say \"\"hi\"\"\",I2)", 0, {5}, "say \"hi\" 5\r\n", ""},
        RecordCase{"XLeavesNoTrailingBlanks", "(I2,5X)", 0, {1}, " 1\r\n", ""},
        RecordCase{"XBetweenFields", "(I1,2X,I1)", 0, {1, 2}, "1  2\r\n", ""},
        RecordCase{"XBeforeALiteral", "(3X,'a')", 0, {}, "   a\r\n", ""},
        RecordCase{"MarkerOfZeroBeforeXWritesNoBlanks", "('a',^X,X,'b')", 0, {}, "a b\r\n", ""},
        RecordCase{"NegativeMarkerBeforeXWritesNoBlanks", "('a',^X,X,'b')", -1, {}, "a b\r\n", ""},
        // Every case supplies exactly one value, so the second marker has none.
        RecordCase{"MarkerWithoutAValueCountsZero", "('a',^X,'b',^X,'c')", 3, {}, "a   bc\r\n", ""},
        RecordCase{"RepeatedDescriptorAndReversion", "(3I2)", 0, {1, 2, 3, 4}, " 1 2 3\r\n 4\r\n", ""},
        RecordCase{"RepeatedDescriptorEndsTheStatement", "(2I2,'x')", 0, {1}, " 1\r\n", ""},
        RecordCase{"MinimumDigits", "(I5.3,I5.3,I3.0)", 0, {7, -7, 0}, "  007 -007   \r\n", ""},
        RecordCase{"MinimumDigitsEqualToTheWidth", "(I3.3)", 0, {7}, "007\r\n", ""},
        RecordCase{"ZeroWidthWithoutDigits", "('a',I0,'b')", 0, {5}, "ab\r\n", ""},
        RecordCase{"OnlyAZeroWidthField", "(I0)", 0, {5}, "\r\n", ""},
        RecordCase{"MarkerWidthOfZero", "('a',I^,'b')", 0, {5}, "ab\r\n", ""},
        RecordCase{"NegativeMarkerWidth", "('a',I^,'b')", -4, {5}, "ab\r\n", ""},
        RecordCase{"MarkerAsRepeatOfADescriptor", "(^I2)", 3, {1, 2, 3, 4}, " 1 2 3\r\n 4\r\n", ""},
        RecordCase{"NestedGroups", "(2(I1,2('-')),'|')", 0, {1, 2}, "1--2--|\r\n", ""},
        RecordCase{
            "ReversionToTheLastOuterGroup", "('a',(I1),'b',(I1,'c'))", 0, {1, 2, 3, 4}, "a1b2c\r\n3c\r\n4c\r\n", ""},
        RecordCase{"EmptyFormat", "()", 0, {}, "\r\n", ""}),
    caseName);

// The file column holds what was written before the fault, with no line end. When no field is left
// to take an item, the code follows the item's type: 6207 for an integer, 6206 for a real. A
// marker's width is known during execution, so I^.2 with width 1 fails after the 'a'.
INSTANTIATE_TEST_SUITE_P(
    Faults, Records,
    ::testing::Values(
        RecordCase{"NoOpeningParenthesis", "I3", 0, {1}, "", "F6981: WRITE(out.txt)"},
        RecordCase{"EndBeforeTheClosingParenthesis", "(I3", 0, {1}, "  1", "F6988: WRITE(out.txt)"},
        RecordCase{"EndInsideALiteral", "(I2,'ab", 0, {1}, " 1", "F6988: WRITE(out.txt)"},
        RecordCase{"SecondComma", "(I3,,I2)", 0, {1, 2}, "  1", "F6989: WRITE(out.txt)"},
        RecordCase{"UnknownDescriptor", "(I2,'ab',Q)", 0, {5}, " 5ab", "F6989: WRITE(out.txt)"},
        RecordCase{"CommaAfterTheOpeningParenthesis", "(,I2)", 0, {5}, "", "F6989: WRITE(out.txt)"},
        RecordCase{"WidthMissing", "(I)", 0, {1}, "", "F6980: WRITE(out.txt)"},
        RecordCase{"DigitsMissing", "(F7.)", 0, {1.0}, "", "F6980: WRITE(out.txt)"},
        RecordCase{"PointMissing", "('x',F7)", 0, {1.0}, "x", "F6987: WRITE(out.txt)"},
        RecordCase{"RepeatBeforeALiteral", "(2'ab')", 0, {}, "", "F6983: WRITE(out.txt)"},
        RecordCase{"GroupsTooDeep", "((((((((((((((((((I1))))))))))))))))))", 0, {1}, "", "F6986: WRITE(out.txt)"},
        RecordCase{"DigitsExceedWidth", "(I3.4)", 0, {1}, "", "F6990: WRITE(out.txt)"},
        RecordCase{"DigitsExceedAMarkerWidth", "('a',I^.2)", 1, {5}, "a", "F6990: WRITE(out.txt)"},
        RecordCase{"NumberTooLarge", "('a',I2147483648)", 0, {1}, "a", "F6991: WRITE(out.txt)"},
        RecordCase{"RealMeetsI", "(I3)", 0, {1.5}, "", "F6206: WRITE(out.txt)"},
        RecordCase{"IntegerMeetsF", "(F7.4)", 0, {1}, "", "F6207: WRITE(out.txt)"},
        RecordCase{"NoDataDescriptor", "('abc')", 0, {1}, "abc", "F6207: WRITE(out.txt)"},
        RecordCase{"OnlyBlanksToRepeat", "(X)", 0, {1}, "", "F6207: WRITE(out.txt)"},
        RecordCase{"OnlyLiteralsToRepeat", "('a',('b'))", 0, {1.0}, "ab", "F6206: WRITE(out.txt)"}),
    caseName);

TEST(FormatWriter, SixteenGroupsDeepIsAllowed) {
  // The outermost pair encloses the format and is not counted as a group, so sixteen groups take
  // seventeen opening parentheses.
  EXPECT_EQ(runStatement("(((((((((((((((((I1)))))))))))))))))", 0, {1}).file, "1\r\n");
}

TEST(FormatWriter, TheMarkerInEffectAtTheEndCounts) {
  const Outcome outcome = run([] {
    textio::beginFormattedWrite(5, ROW_FORMAT);
    textio::supplyRepeatCount(5);
    textio::writeInteger(7);
    // With the earlier 5 all three reals would fit in the first record; the break after two shows
    // that the 2 governs the group.
    textio::supplyRepeatCount(2);
    for (double value : {0.5, 0.25, 0.125}) textio::writeReal(value);
    textio::endWrite();
  });
  EXPECT_EQ(outcome.file, "   7  .5000  .2500\r\n  .1250\r\n");
}

TEST(FormatWriter, RepeatValuesOutliveTheStatementAndReplaceEachOther) {
  const Outcome outcome = run([] {
    // Supplied before the statement begins, the counts still apply to it: two I1 fields and one I2
    // give "12 3".
    textio::supplyRepeatCount({2, 1});
    textio::beginFormattedWrite(5, "(^(I1),^(I2))");
    for (int value : {1, 2, 3}) textio::writeInteger(value);
    textio::endWrite();
    // The 3 replaces the first marker's 2, giving "123". The second group runs once whether its
    // count is 1 or zero, so " 4" does not tell which is in effect.
    textio::supplyRepeatCount(3);
    textio::beginFormattedWrite(5, "(^(I1),^(I2))");
    for (int value : {1, 2, 3, 4}) textio::writeInteger(value);
    textio::endWrite();
  });
  EXPECT_EQ(outcome.file, "12 3\r\n123 4\r\n");
}

TEST(FormatWriter, AWideFieldIsWrittenWhole) {
  const Outcome outcome = runStatement("(I5000)", 0, {42});
  // The number is right-aligned: 4998 blanks and two digits make the 5000 characters.
  EXPECT_EQ(outcome.file, std::string(4998, ' ') + "42\r\n");
}

// This report names no statement or file, so the test compares the whole error text itself instead
// of using run, which cuts the head out at a closing parenthesis.
TEST(FormatWriter, AUnitNumberOutOfRangeHasNoStatementKind) {
  testsupport::FakePlatform platform;
  const auto status = testsupport::runInRunTime(platform, [] { textio::beginFormattedWrite(32768, ROW_FORMAT); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error F6314\r\n- unit number 32768 is outside -32767 to 32767\r\n");
}

}  // namespace
