// The format compiler: one pass over the text, items in text order, each
// fault compiled in place as a FORMAT_ERROR that ends the program.
#include "textio/format/format_program.h"

#include <limits>

namespace textio {

namespace {

using runtime::RunTimeError;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// NONE leaves the caller's number untouched, so an absent count keeps its default of 1; TOO_LARGE
// means the digits were consumed but the value was capped.
enum class NumberRead : std::uint8_t { NONE, READ, TOO_LARGE };

// A recursive descent over the text: compileGroupBody calls compileItem, which calls compileGroup
// for a nested parenthesis, which calls compileGroupBody again. A false return unwinds every level
// at once, so nothing is emitted after a FORMAT_ERROR.
class FormatCompiler {
 public:
  FormatCompiler(const char* format, FormatProgram& program) : text_(format), program_(program) {}

  void compile() {
    if (peek() != '(') {
      fail(RunTimeError::FORMAT_NO_OPENING_PARENTHESIS);
      return;
    }
    ++text_;
    // Only a complete format has FORMAT_END as its last instruction, which setReversionTarget
    // fills in; after a fault the last one is FORMAT_ERROR.
    if (compileGroupBody(true)) setReversionTarget();
  }

 private:
  void skipBlanks() {
    while (*text_ == ' ' || *text_ == '\t') ++text_;
  }

  // Moves the cursor past blanks, so text_ points at the returned character afterwards. Literal
  // text must be read through text_ directly, or its blanks would be lost.
  char peek() {
    skipBlanks();
    return *text_;
  }

  void skipOneComma() {
    if (peek() == ',') ++text_;
  }

  // The reference holds only until the next emit, which may move the instructions as the vector
  // grows; fill in every field before compiling anything further.
  FormatInstruction& emit(InstructionKind kind) {
    program_.instructions.emplace_back();
    FormatInstruction& instruction = program_.instructions.back();
    instruction.kind = kind;
    return instruction;
  }

  bool fail(RunTimeError error) {
    emit(InstructionKind::FORMAT_ERROR).error = error;
    return false;
  }

  // A decimal number (blanks inside it ignored) or the marker "^".
  NumberRead readNumber(FormatNumber& number) {
    if (peek() == '^') {
      ++text_;
      // Markers are numbered from 0 in text order, across counts, widths and digits alike: in
      // "(^(F7.^))" the repeat count is marker 0 and the digits are marker 1. The writer uses this
      // index to look up the supplied values.
      number = FormatNumber{true, markerCount_++};
      return NumberRead::READ;
    }
    if (!isDigit(peek())) return NumberRead::NONE;
    std::int64_t value = 0;
    bool tooLarge = false;
    while (isDigit(peek())) {
      value = value * 10 + (*text_ - '0');
      // Capping on every digit keeps value * 10 + 9 well inside 64 bits however long the number
      // is, while the loop still consumes the remaining digits.
      if (value > std::numeric_limits<std::int32_t>::max()) {
        tooLarge = true;
        value = std::numeric_limits<std::int32_t>::max();
      }
      ++text_;
    }
    number = FormatNumber{false, static_cast<std::int32_t>(value)};
    return tooLarge ? NumberRead::TOO_LARGE : NumberRead::READ;
  }

  // A number that must be there: false (with its fault compiled) when not.
  bool readRequiredNumber(FormatNumber& number) {
    switch (readNumber(number)) {
      case NumberRead::READ:
        return true;
      case NumberRead::TOO_LARGE:
        return fail(RunTimeError::FORMAT_NUMBER_TOO_LARGE);
      case NumberRead::NONE:
        break;
    }
    return fail(RunTimeError::FORMAT_MISSING_NUMBER);
  }

  // Items up to the ")" that closes the group (or, outermost, the format).
  bool compileGroupBody(bool outermost) {
    for (;;) {
      const char c = peek();
      if (c == '\0') return fail(RunTimeError::FORMAT_UNEXPECTED_END);
      if (c == ')') {
        ++text_;
        emit(outermost ? InstructionKind::FORMAT_END : InstructionKind::GROUP_END);
        return true;
      }
      if (!compileItem(outermost)) return false;
      // Commas between items are optional, and one before the closing parenthesis is accepted. A
      // second comma in a row reaches compileItem and is a fault there.
      skipOneComma();
    }
  }

  bool compileItem(bool directlyInsideFormat) {
    FormatNumber repeat;
    const NumberRead repeatRead = readNumber(repeat);
    if (repeatRead == NumberRead::TOO_LARGE) return fail(RunTimeError::FORMAT_NUMBER_TOO_LARGE);
    const bool hasRepeat = repeatRead == NumberRead::READ;
    const char c = upper(peek());
    if (hasRepeat && c != 'X' && c != 'I' && c != 'F' && c != '(') {
      return fail(RunTimeError::FORMAT_BAD_REPEATED_ITEM);
    }
    switch (c) {
      case 'X': {
        ++text_;
        FormatInstruction& skip = emit(InstructionKind::SKIP_RIGHT);
        skip.count = repeat;
        skip.hasCount = hasRepeat;
        return true;
      }
      case '\'':
      case '"':
        return compileLiteral();
      case 'I':
      case 'F':
        ++text_;
        return compileField(c == 'I' ? InstructionKind::INTEGER_FIELD : InstructionKind::FIXED_FIELD, repeat,
                            hasRepeat);
      case '(':
        ++text_;
        return compileGroup(repeat, hasRepeat, directlyInsideFormat);
      case ',':
      default:
        return fail(RunTimeError::FORMAT_UNEXPECTED_CHARACTER);
    }
  }

  bool compileLiteral() {
    const char delimiter = *text_++;
    const auto start = static_cast<std::int32_t>(program_.literalText.size());
    for (;;) {
      if (*text_ == '\0') return fail(RunTimeError::FORMAT_UNEXPECTED_END);
      if (*text_ == delimiter) {
        // A doubled delimiter stands for one character of the text: 'it''s' yields it's. The other
        // kind of quote needs no doubling.
        if (text_[1] != delimiter) break;
        ++text_;
      }
      program_.literalText.push_back(*text_++);
    }
    ++text_;
    FormatInstruction& literal = emit(InstructionKind::LITERAL);
    literal.textStart = start;
    literal.textLength = static_cast<std::int32_t>(program_.literalText.size()) - start;
    return true;
  }

  bool compileField(InstructionKind kind, const FormatNumber& repeat, bool hasRepeat) {
    FormatNumber width;
    FormatNumber digits;
    bool digitsGiven = false;
    if (!readRequiredNumber(width)) return false;
    if (kind == InstructionKind::FIXED_FIELD) {
      if (peek() != '.') return fail(RunTimeError::FORMAT_F_WITHOUT_POINT);
      ++text_;
      if (!readRequiredNumber(digits)) return false;
    } else if (peek() == '.') {
      ++text_;
      if (!readRequiredNumber(digits)) return false;
      // A marker has no value yet, so a width or digit count given by one is compared only when
      // the writer reaches the field.
      if (!width.isMarker && !digits.isMarker && digits.value > width.value) {
        return fail(RunTimeError::FORMAT_DIGITS_EXCEED_WIDTH);
      }
      digitsGiven = true;
    }
    FormatInstruction& field = emit(kind);
    field.count = repeat;
    field.hasCount = hasRepeat;
    field.width = width;
    field.digits = digits;
    field.digitsGiven = digitsGiven;
    return true;
  }

  bool compileGroup(const FormatNumber& repeat, bool hasRepeat, bool directlyInsideFormat) {
    // The writer pushes groups onto a stack of MAX_GROUP_DEPTH entries without checking for room,
    // so this limit is what keeps it within bounds.
    if (depth_ == MAX_GROUP_DEPTH) return fail(RunTimeError::FORMAT_GROUPS_TOO_DEEP);
    // The index the GROUP_BEGIN is about to get. Each later outer group overwrites it, leaving the
    // last one; pointing at the begin itself makes reversion apply the repeat count again.
    if (directlyInsideFormat) lastOuterGroup_ = static_cast<std::int32_t>(program_.instructions.size());
    FormatInstruction& group = emit(InstructionKind::GROUP_BEGIN);
    group.count = repeat;
    group.hasCount = hasRepeat;
    ++depth_;
    skipOneComma();
    const bool compiled = compileGroupBody(false);
    --depth_;
    return compiled;
  }

  // For "(I3,2(F7.4),X)" the instructions are I3 at 0, the group at 1 to 3, X at 4 and the end at
  // 5, so the target is 1 and I3 is not repeated. Without a group the whole format starts again at
  // 0.
  void setReversionTarget() {
    auto& instructions = program_.instructions;
    const std::int32_t target = lastOuterGroup_ >= 0 ? lastOuterGroup_ : 0;
    bool repeatsSomething = false;
    bool takesItems = false;
    for (auto i = static_cast<std::size_t>(target); i + 1 < instructions.size(); ++i) {
      const InstructionKind kind = instructions[i].kind;
      takesItems = takesItems || kind == InstructionKind::INTEGER_FIELD || kind == InstructionKind::FIXED_FIELD;
      repeatsSomething =
          repeatsSomething || takesItems || kind == InstructionKind::SKIP_RIGHT || kind == InstructionKind::GROUP_BEGIN;
    }
    FormatInstruction& end = instructions.back();
    // A part holding only literals gets -1. One with only blanks, as "(3X)", keeps its target but
    // takes no items, and the writer stops there as well.
    end.reversionTarget = repeatsSomething ? target : -1;
    end.reversionTakesItems = takesItems;
  }

  const char* text_;
  FormatProgram& program_;
  std::int32_t markerCount_ = 0;
  std::int32_t depth_ = 0;
  std::int32_t lastOuterGroup_ = -1;
};

}  // namespace

void compileFormat(const char* format, FormatProgram& program) {
  program.instructions.clear();
  program.literalText.clear();
  FormatCompiler(format, program).compile();
}

}  // namespace textio
