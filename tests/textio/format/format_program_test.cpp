// The compiled form of the program's two formats, instruction by instruction,
// and where a faulty format puts its FORMAT_ERROR.
#include "textio/format/format_program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using textio::InstructionKind;

// One line of text per instruction, e.g. "GROUP_BEGIN ^0" or "FIXED_FIELD 7.4".
std::string listing(const char* format) {
  textio::FormatProgram program;
  textio::compileFormat(format, program);
  std::ostringstream out;
  auto number = [&out](const textio::FormatNumber& n) {
    // A marker carries its number within the format, not a count, so the caret keeps ^2 apart from
    // a plain 2.
    if (n.isMarker) {
      out << '^' << n.value;
    } else {
      out << n.value;
    }
  };
  for (const textio::FormatInstruction& instruction : program.instructions) {
    switch (instruction.kind) {
      case InstructionKind::SKIP_RIGHT:
        out << "SKIP_RIGHT ";
        number(instruction.count);
        break;
      case InstructionKind::LITERAL:
        out << "LITERAL '"
            << std::string(program.literalText.data() + instruction.textStart,
                           static_cast<std::size_t>(instruction.textLength))
            << "'";
        break;
      case InstructionKind::INTEGER_FIELD:
      case InstructionKind::FIXED_FIELD:
        // The digits are printed even where the format names none: I1 comes out as 1.1, which pins
        // down the default of one digit.
        out << (instruction.kind == InstructionKind::INTEGER_FIELD ? "INTEGER_FIELD " : "FIXED_FIELD ");
        if (instruction.hasCount) {
          number(instruction.count);
          out << 'x';
        }
        number(instruction.width);
        out << '.';
        number(instruction.digits);
        break;
      case InstructionKind::GROUP_BEGIN:
        out << "GROUP_BEGIN";
        if (instruction.hasCount) {
          out << ' ';
          number(instruction.count);
        }
        break;
      case InstructionKind::GROUP_END:
        out << "GROUP_END";
        break;
      case InstructionKind::FORMAT_END:
        // The target is an index into the instructions, counted from zero, so it can be checked by
        // counting lines of the listing.
        out << "FORMAT_END " << instruction.reversionTarget;
        break;
      case InstructionKind::FORMAT_ERROR:
        out << "FORMAT_ERROR " << static_cast<int>(instruction.error);
        break;
    }
    out << '\n';
  }
  return out.str();
}

TEST(CompileFormat, HeaderFormat) {
  EXPECT_EQ(listing("(X,' h ',^('p(',I1,',',I1,')',X))"),
            "SKIP_RIGHT 1\nLITERAL ' h '\nGROUP_BEGIN ^0\nLITERAL 'p('\nINTEGER_FIELD 1.1\nLITERAL ','\n"
            "INTEGER_FIELD 1.1\nLITERAL ')'\nSKIP_RIGHT 1\nGROUP_END\nFORMAT_END 2\n");
}

TEST(CompileFormat, RowFormat) {
  EXPECT_EQ(
      listing("(X,I3,^(F7.4),X)"),
      "SKIP_RIGHT 1\nINTEGER_FIELD 3.1\nGROUP_BEGIN ^0\nFIXED_FIELD 7.4\nGROUP_END\nSKIP_RIGHT 1\nFORMAT_END 2\n");
}

TEST(CompileFormat, MarkersAreNumberedInTextOrder) {
  EXPECT_EQ(listing("(^X,^I^.^,^(F^.^))"),
            "SKIP_RIGHT ^0\nINTEGER_FIELD ^1x^2.^3\nGROUP_BEGIN ^4\nFIXED_FIELD ^5.^6\nGROUP_END\nFORMAT_END 2\n");
}

TEST(CompileFormat, ReversionTarget) {
  // The groups begin at indices 1 and 4; reversion goes to the later one.
  EXPECT_EQ(listing("(I1,(I2),(I3))"),
            "INTEGER_FIELD 1.1\nGROUP_BEGIN\nINTEGER_FIELD 2.1\nGROUP_END\nGROUP_BEGIN\nINTEGER_FIELD 3.1\n"
            "GROUP_END\nFORMAT_END 4\n");
  // Without a group the target is 0, the start of the format; with no data field at all, as in the
  // next case, it is -1.
  EXPECT_EQ(listing("(I1,2X)"), "INTEGER_FIELD 1.1\nSKIP_RIGHT 2\nFORMAT_END 0\n");
  EXPECT_EQ(listing("('only text')"), "LITERAL 'only text'\nFORMAT_END -1\n");
}

TEST(CompileFormat, FaultsStandWhereTheyAreFound) {
  EXPECT_EQ(listing("  x"), "FORMAT_ERROR 6981\n");
  EXPECT_EQ(listing(""), "FORMAT_ERROR 6981\n");
  // Instructions compiled before the fault stay in the program, and FORMAT_ERROR stands where
  // FORMAT_END would have been.
  EXPECT_EQ(listing("(I2,,"), "INTEGER_FIELD 2.1\nFORMAT_ERROR 6989\n");
  // Blanks do not end a number: the digits after the point run together to 34567890123, more than
  // a signed 32-bit integer holds, hence 6991.
  EXPECT_EQ(listing("(I 2 . 1 , F 1 2 . 3 4 5 6 7 8 9 0 1 2 3)"), "INTEGER_FIELD 2.1\nFORMAT_ERROR 6991\n");
  EXPECT_EQ(listing("(2)"), "FORMAT_ERROR 6983\n");
  EXPECT_EQ(listing("(X,I3.9)"), "SKIP_RIGHT 1\nFORMAT_ERROR 6990\n");
}

}  // namespace
