// The free-form reader: cuts the characters of a unit into values and
// converts each into the next item of the statement.
#include "textio/reading/free_form_reader.h"

#include <cstring>

#include "runtime/records.h"
#include "runtime/run_time_error.h"
#include "runtime/statements.h"
#include "textio/reading/number_conversion.h"

namespace textio {

namespace {

using runtime::MessageValue;
using runtime::RunTimeError;

constexpr char COMMA = ',';
constexpr char SLASH = '/';
constexpr char BLANK = ' ';
constexpr unsigned char CARRIAGE_RETURN = 13;
constexpr unsigned char LINE_FEED = 10;
constexpr unsigned char TAB = 9;

enum class TokenKind : std::uint8_t { PLAIN, PARENTHESISED, QUOTED };

struct ListReadState {
  std::int32_t unitNumber = 0;
  runtime::UnitConnection* unit = nullptr;
  bool started = false;
  // The character that ended the previous value: ',', '/' or a blank.
  char lastSeparator = COMMA;
  // Further items that still receive the previous value.
  std::uint32_t pendingRepeat = 0;
  // The end of the record ended the value just read; its line feed is consumed.
  bool recordFinished = false;
  char token[TOKEN_CAPACITY] = {};
  std::int32_t tokenLength = 0;
  // The value's text did not fit the token; it is rejected when converted.
  bool tokenOverflowed = false;
  TokenKind tokenKind = TokenKind::PLAIN;
  bool repeatPrefixRead = false;
};

ListReadState state;

std::string_view tokenText() { return {state.token, static_cast<std::size_t>(state.tokenLength)}; }

void appendToToken(char c) {
  if (state.tokenLength < TOKEN_CAPACITY) {
    state.token[state.tokenLength++] = c;
  } else {
    state.tokenOverflowed = true;
  }
}

bool valueTextRead() { return state.tokenLength > 0 || state.tokenOverflowed || state.repeatPrefixRead; }

// The characters that a plain value takes into its text as they come; every
// other one needs the reader's rules.
constexpr bool takenAsItComes(unsigned char c) {
  switch (c) {
    case CARRIAGE_RETURN:
    case LINE_FEED:
    case BLANK:
    case TAB:
    case '(':
    case '\'':
    case '"':
    case '*':
    case COMMA:
    case SLASH:
      return false;
    default:
      return true;
  }
}

struct CharacterTable {
  bool taken[256];
  constexpr CharacterTable() : taken() {
    for (int c = 0; c < 256; ++c) taken[c] = takenAsItComes(static_cast<unsigned char>(c));
  }
};

constexpr CharacterTable PLAIN_VALUE_CHARACTERS;

// Blanks and tabs before a value, skipped straight in the buffer.
void skipBlanks(runtime::UnitConnection& unit) {
  for (;;) {
    if (unit.position > unit.lastIndex) runtime::refillBuffer(unit);
    const unsigned char* next = unit.buffer + unit.position;
    const unsigned char* end = unit.buffer + unit.lastIndex + 1;
    while (next < end && (*next == BLANK || *next == TAB)) ++next;
    unit.position = static_cast<std::int32_t>(next - unit.buffer);
    if (next < end) return;
  }
}

// The run of ordinary characters of a plain value, copied straight from the
// buffer into the token.
void takePlainCharacters(runtime::UnitConnection& unit) {
  for (;;) {
    if (unit.position > unit.lastIndex) runtime::refillBuffer(unit);
    const unsigned char* start = unit.buffer + unit.position;
    const unsigned char* end = unit.buffer + unit.lastIndex + 1;
    const unsigned char* next = start;
    while (next < end && PLAIN_VALUE_CHARACTERS.taken[*next]) ++next;
    const auto count = static_cast<std::int32_t>(next - start);
    const std::int32_t room = TOKEN_CAPACITY - state.tokenLength;
    const std::int32_t copied = count < room ? count : room;
    std::memcpy(state.token + state.tokenLength, start, static_cast<std::size_t>(copied));
    state.tokenLength += copied;
    if (copied < count) state.tokenOverflowed = true;
    unit.position += count;
    if (next < end) return;
  }
}

void startStatement() {
  state.unit = &runtime::beginStatement(runtime::StatementKind::READ, state.unitNumber);
  state.started = true;
  state.lastSeparator = COMMA;
  state.pendingRepeat = 0;
  state.recordFinished = false;
}

[[noreturn]] void raiseForInteger(IntegerStatus status) {
  RunTimeError error = RunTimeError::INVALID_INTEGER;
  switch (status) {
    case IntegerStatus::OVERFLOW:
      error = RunTimeError::INTEGER_OVERFLOW;
      break;
    case IntegerStatus::SECOND_HASH:
      error = RunTimeError::SECOND_HASH;
      break;
    case IntegerStatus::BAD_BASE:
      error = RunTimeError::BAD_BASE;
      break;
    case IntegerStatus::OK:
    case IntegerStatus::INVALID_CHARACTER:
      break;
  }
  runtime::raiseRunTimeError(error, {MessageValue::inputText(tokenText())});
}

std::int32_t tokenAsInteger() {
  if (state.tokenOverflowed)
    runtime::raiseRunTimeError(RunTimeError::INVALID_INTEGER, {MessageValue::inputText(tokenText())});
  const IntegerConversion result = convertInteger(state.token, static_cast<std::size_t>(state.tokenLength));
  if (result.status != IntegerStatus::OK) raiseForInteger(result.status);
  return result.value;
}

// The text read so far is a repeat count: "r*".
void takeRepeatCount() {
  if (state.repeatPrefixRead) runtime::raiseRunTimeError(RunTimeError::SECOND_REPEAT_COUNT);
  const std::int32_t count = tokenAsInteger();
  // A count below 1 would hand the value to no item, or to 4 billion.
  if (count <= 0) runtime::raiseRunTimeError(RunTimeError::ZERO_REPEAT_COUNT, {MessageValue::number(count)});
  state.pendingRepeat = static_cast<std::uint32_t>(count) - 1;
  state.repeatPrefixRead = true;
  state.tokenLength = 0;
}

// The characters of a quoted value up to its closing quote; the character
// after that quote is its separator.
void readQuotedValue(runtime::UnitConnection& unit, unsigned char quote) {
  for (;;) {
    unsigned char c = runtime::nextChar(unit);
    if (c == CARRIAGE_RETURN || c == LINE_FEED) {
      // The value goes on in the next record, whose first character is dropped.
      runtime::ungetChar(unit);
      runtime::skipRestOfRecord(unit);
      runtime::nextChar(unit);
      continue;
    }
    if (c != quote) {
      appendToToken(static_cast<char>(c));
      continue;
    }
    c = runtime::nextChar(unit);
    if (c == quote) {
      appendToToken(static_cast<char>(c));
      continue;
    }
    if (c == COMMA || c == SLASH) {
      state.lastSeparator = static_cast<char>(c);
    } else {
      // Only a line feed is met again, as the end of the record; a carriage
      // return here is consumed like any other separator.
      if (c == LINE_FEED) runtime::ungetChar(unit);
      state.lastSeparator = BLANK;
    }
    return;
  }
}

// Reads the next value's text into the token; returns when a separator ends it.
void readNewValue() {
  runtime::UnitConnection& unit = *state.unit;
  state.recordFinished = false;
  state.tokenLength = 0;
  state.tokenOverflowed = false;
  state.tokenKind = TokenKind::PLAIN;
  state.repeatPrefixRead = false;
  for (;;) {
    if (state.tokenKind == TokenKind::PLAIN) {
      if (!valueTextRead()) skipBlanks(unit);
      takePlainCharacters(unit);
    }
    unsigned char c = runtime::nextChar(unit);
    if (c == CARRIAGE_RETURN || c == LINE_FEED) {
      runtime::ungetChar(unit);
      runtime::skipRestOfRecord(unit);
      if (!valueTextRead()) continue;
      state.recordFinished = true;
      c = BLANK;
    }
    if (state.tokenKind == TokenKind::PARENTHESISED) {
      if (c == BLANK || c == TAB) continue;
      if (c == ')') {
        state.lastSeparator = BLANK;
        return;
      }
      if (c == COMMA) {
        appendToToken(COMMA);
        continue;
      }
    }
    switch (c) {
      case BLANK:
      case TAB:
        if (!valueTextRead()) continue;
        state.lastSeparator = BLANK;
        return;
      case '(':
        if (state.tokenLength != 0) break;
        state.tokenKind = TokenKind::PARENTHESISED;
        continue;
      case '\'':
      case '"':
        if (state.tokenLength != 0) break;
        state.tokenKind = TokenKind::QUOTED;
        readQuotedValue(unit, c);
        return;
      case '*':
        takeRepeatCount();
        continue;
      case COMMA:
        if (!valueTextRead() && state.lastSeparator == BLANK) {
          state.lastSeparator = COMMA;
          continue;
        }
        state.lastSeparator = COMMA;
        return;
      case SLASH:
        state.lastSeparator = SLASH;
        return;
      default:
        break;
    }
    appendToToken(static_cast<char>(c));
  }
}

// Makes the token the value of the next item: the previous value again while
// a repeat is pending, else a new one. False when the statement's slash has
// left the item without a value.
bool fetchValue() {
  if (!state.started) startStatement();
  if (state.lastSeparator == SLASH && state.pendingRepeat == 0) return false;
  if (state.pendingRepeat > 0) {
    --state.pendingRepeat;
  } else {
    readNewValue();
  }
  if (state.tokenLength == 0 && !state.tokenOverflowed) return false;  // a null value
  if (state.tokenKind != TokenKind::PLAIN) runtime::raiseRunTimeError(RunTimeError::NOT_A_NUMBER_VALUE);
  return true;
}

}  // namespace

void beginListRead(std::int32_t unit) {
  runtime::checkUnitNumber(unit);
  state.unitNumber = unit;
  state.unit = nullptr;
  state.started = false;
}

void readInteger(std::int32_t& destination) {
  if (fetchValue()) destination = tokenAsInteger();
}

void readReal(double& destination) {
  if (!fetchValue()) return;
  if (state.tokenOverflowed)
    runtime::raiseRunTimeError(RunTimeError::INVALID_REAL, {MessageValue::inputText(tokenText())});
  const RealConversion result = convertReal(state.token, static_cast<std::size_t>(state.tokenLength));
  if (result.flags.overflow)
    runtime::raiseRunTimeError(RunTimeError::REAL_OVERFLOW, {MessageValue::inputText(tokenText())});
  if (result.flags.notAllUsed)
    runtime::raiseRunTimeError(RunTimeError::INVALID_REAL, {MessageValue::inputText(tokenText())});
  destination = result.value;
}

void endRead() {
  if (!state.started) startStatement();
  state.pendingRepeat = 0;
  if (!state.recordFinished) runtime::skipRestOfRecord(*state.unit);
  state.started = false;
}

}  // namespace textio
