// The free-form reader: cuts the characters of a unit into values and
// converts each into the next item of the statement. Where a value begins is
// noted once per value from the record layer's counters; only a report or an
// observer looks at it.
#include "textio/reading/free_form_reader.h"

#include <cstring>

#include "runtime/records.h"
#include "runtime/report_additions.h"
#include "runtime/run_time_error.h"
#include "runtime/statements.h"
#include "textio/reading/number_conversion.h"
#include "textio/reading/read_observer.h"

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
  const ItemNaming* naming = nullptr;
  bool started = false;
  // The item being read, from 0; -1 before the first and at the statement's
  // end.
  std::int32_t itemIndex = -1;
  // Where the current value's text begins.
  runtime::RecordPosition valueStart;
  // The error being raised is about the current value.
  bool raisingValueError = false;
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
  // The item that receives the value is an integer.
  bool integerItem = false;
  TokenKind tokenKind = TokenKind::PLAIN;
  bool repeatPrefixRead = false;
};

ListReadState state;
const ReadObserver* observer = nullptr;

std::string_view tokenText() { return {state.token, static_cast<std::size_t>(state.tokenLength)}; }

void appendToToken(char c) {
  if (state.tokenLength < TOKEN_CAPACITY) {
    state.token[state.tokenLength++] = c;
  } else {
    state.tokenOverflowed = true;
  }
}

bool valueTextRead() { return state.tokenLength > 0 || state.tokenOverflowed || state.repeatPrefixRead; }

// Whether the characters still to come can no longer change the report the
// value gets. A plain value too long for the token is rejected: for an
// integer item with 6101 and the token's text, and so is the same text as a
// repeat count when a "*" follows, so nothing after the overflow matters.
// For a real item a "*" gives 6101 and a separator 6103; after a repeat
// prefix a "*" gives 6503; a parenthesised or quoted value ends in 6504 or
// in 6501 at the end of the data. Those read on to the end of the value.
bool reportSettled() {
  return state.tokenOverflowed && state.integerItem && state.tokenKind == TokenKind::PLAIN && !state.repeatPrefixRead;
}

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

void noteValueStart(const runtime::UnitConnection& unit) { state.valueStart = runtime::nextCharPosition(unit); }

// Blanks and tabs before a value, skipped straight in the buffer; returns
// the byte after them, which nextChar returns next.
unsigned char skipBlanks(runtime::UnitConnection& unit) {
  for (;;) {
    if (unit.position > unit.lastIndex) runtime::refillBuffer(unit);
    const unsigned char* next = unit.buffer + unit.position;
    const unsigned char* end = unit.buffer + unit.lastIndex + 1;
    while (next < end && (*next == BLANK || *next == TAB)) ++next;
    unit.position = static_cast<std::int32_t>(next - unit.buffer);
    if (next < end) return *next;
  }
}

// The run of ordinary characters of a plain value, copied straight from the
// buffer into the token; it stops at the first character past the token's
// room when that settles the value's report (a run of NULs from a device
// never ends).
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
    if (copied < count) {
      state.tokenOverflowed = true;
      if (reportSettled()) {
        unit.position += copied + 1;
        return;
      }
    }
    unit.position += count;
    if (next < end) return;
  }
}

// What a report raised during the statement adds: the item's name and the
// value's place for an error of the value, what was left unread for an end
// of file met inside an item.
void addStatementContext(RunTimeError error, runtime::ReportAdditions& additions) {
  const ItemNaming* naming = state.naming;
  if (state.raisingValueError) {
    if (naming != nullptr && naming->nameItem != nullptr) {
      naming->nameItem(naming->context, state.itemIndex, additions.lead());
    }
    additions.placeAt(state.valueStart.line, state.valueStart.column);
  } else if (error == RunTimeError::END_OF_FILE && state.itemIndex >= 0 && naming != nullptr &&
             naming->nameShortfall != nullptr) {
    naming->nameShortfall(naming->context, state.itemIndex, additions.trail());
  }
}

void startStatement() {
  state.unit = &runtime::beginStatement(runtime::StatementKind::READ, state.unitNumber);
  runtime::setStatementReportHook(addStatementContext);
  state.started = true;
  state.itemIndex = -1;
  state.raisingValueError = false;
  state.lastSeparator = COMMA;
  state.pendingRepeat = 0;
  state.recordFinished = false;
}

[[noreturn]] void raiseValueError(RunTimeError error, std::initializer_list<MessageValue> values = {}) {
  state.raisingValueError = true;
  runtime::raiseRunTimeError(error, values);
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
  raiseValueError(error, {MessageValue::inputText(tokenText())});
}

std::int32_t tokenAsInteger() {
  if (state.tokenOverflowed) raiseValueError(RunTimeError::INVALID_INTEGER, {MessageValue::inputText(tokenText())});
  const IntegerConversion result = convertInteger(state.token, static_cast<std::size_t>(state.tokenLength));
  if (result.status != IntegerStatus::OK) raiseForInteger(result.status);
  return result.value;
}

// The text read so far is a repeat count: "r*". The value c of a plain value
// begins after the asterisk; a fault of the count stays placed at the count,
// and a parenthesised value at its parenthesis.
void takeRepeatCount(const runtime::UnitConnection& unit) {
  if (state.repeatPrefixRead) raiseValueError(RunTimeError::SECOND_REPEAT_COUNT);
  const std::int32_t count = tokenAsInteger();
  // A count below 1 would hand the value to no item, or to 4 billion.
  if (count <= 0) raiseValueError(RunTimeError::ZERO_REPEAT_COUNT, {MessageValue::number(count)});
  state.pendingRepeat = static_cast<std::uint32_t>(count) - 1;
  state.repeatPrefixRead = true;
  state.tokenLength = 0;
  if (state.tokenKind == TokenKind::PLAIN) noteValueStart(unit);
}

// The characters of a quoted value up to its closing quote; the character
// after that quote is its separator.
void readQuotedValue(runtime::UnitConnection& unit, unsigned char quote) {
  for (;;) {
    unsigned char c = runtime::nextChar(unit);
    if (c == CARRIAGE_RETURN || c == LINE_FEED) {
      // The value goes on in the next record, whose first character is
      // dropped; in an empty record that is its line feed, which is skipped
      // so that the record is counted.
      runtime::ungetChar(unit);
      runtime::skipRestOfRecord(unit);
      if (runtime::nextChar(unit) == LINE_FEED) {
        runtime::ungetChar(unit);
        runtime::skipRestOfRecord(unit);
      }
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
      // A record end here begins no value: blank records are passed over
      // without noting a place.
      if (!valueTextRead() && skipBlanks(unit) != LINE_FEED) noteValueStart(unit);
      takePlainCharacters(unit);
      if (reportSettled()) return;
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
        takeRepeatCount(unit);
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

[[gnu::noinline]] void tellItem(ItemReceipt receipt) {
  if (observer->itemRead == nullptr) return;
  ItemRead item;
  item.index = state.itemIndex;
  item.receipt = receipt;
  if (receipt != ItemReceipt::SLASHED) {
    item.text = tokenText();
    item.line = state.valueStart.line;
    item.column = state.valueStart.column;
  }
  observer->itemRead(observer->context, item);
}

[[gnu::noinline]] void tellStatementEnd() {
  if (observer->statementEnded == nullptr) return;
  StatementEnd end;
  end.restSkipped = !state.recordFinished;
  if (end.restSkipped) {
    const runtime::RecordPosition rest = runtime::nextCharPosition(*state.unit);
    end.line = rest.line;
    end.column = rest.column;
  }
  observer->statementEnded(observer->context, end);
}

// Makes the token the value of the next item: the previous value again while
// a repeat is pending, else a new one. False when the statement's slash has
// left the item without a value.
bool fetchValue(bool integerItem) {
  if (!state.started) startStatement();
  state.integerItem = integerItem;
  ++state.itemIndex;
  if (state.lastSeparator == SLASH && state.pendingRepeat == 0) {
    if (observer != nullptr) tellItem(ItemReceipt::SLASHED);
    return false;
  }
  ItemReceipt receipt = ItemReceipt::REPEATED_COPY;
  if (state.pendingRepeat > 0) {
    --state.pendingRepeat;
  } else {
    readNewValue();
    receipt = state.tokenLength == 0 && !state.tokenOverflowed ? ItemReceipt::NULL_VALUE : ItemReceipt::VALUE;
  }
  if (observer != nullptr) tellItem(receipt);
  if (state.tokenLength == 0 && !state.tokenOverflowed) return false;  // a null value
  if (state.tokenKind != TokenKind::PLAIN) raiseValueError(RunTimeError::NOT_A_NUMBER_VALUE);
  return true;
}

}  // namespace

void beginListRead(std::int32_t unit, const ItemNaming* naming) {
  runtime::checkUnitNumber(unit);
  state.unitNumber = unit;
  state.unit = nullptr;
  state.naming = naming;
  state.started = false;
}

void readInteger(std::int32_t& destination) {
  if (fetchValue(true)) destination = tokenAsInteger();
}

void readReal(double& destination) {
  if (!fetchValue(false)) return;
  if (state.tokenOverflowed) raiseValueError(RunTimeError::INVALID_REAL, {MessageValue::inputText(tokenText())});
  const RealConversion result = convertReal(state.token, static_cast<std::size_t>(state.tokenLength));
  if (result.flags.overflow) raiseValueError(RunTimeError::REAL_OVERFLOW, {MessageValue::inputText(tokenText())});
  if (result.flags.notAllUsed) raiseValueError(RunTimeError::INVALID_REAL, {MessageValue::inputText(tokenText())});
  destination = result.value;
}

void endRead() {
  if (!state.started) startStatement();
  state.itemIndex = -1;
  state.pendingRepeat = 0;
  if (observer != nullptr) tellStatementEnd();
  if (!state.recordFinished) runtime::skipRestOfRecord(*state.unit);
  runtime::setStatementReportHook(nullptr);
  state.started = false;
}

void observeListReads(const ReadObserver* readObserver) { observer = readObserver; }

}  // namespace textio
