// Reading a table file record by record. Every field is checked against the
// exact text that lagtable would have written for the value it holds, so a
// table that reads without error is one lagtable could have written: no
// leading zeros, no negative zero, labels and lag numbers in their places.
#include "plot/table_reader.h"

#include <cstddef>
#include <string>

namespace lagplot {
namespace {

constexpr std::string_view HEADER_START = "  h ";
constexpr std::string_view EMPTY_HEADER = "  h p(";
constexpr std::size_t LABEL_WIDTH = 6;  // p(i,j)
constexpr std::size_t LAG_WIDTH = 4;    // blank and I3
constexpr std::size_t FIELD_WIDTH = 7;  // F7.4
constexpr std::size_t SHOWN_TEXT = 24;  // most characters quoted from the file in a message

// A piece of the file as a message shows it: quoted, cut short, with bytes
// that do not print written as escapes.
std::string quoted(std::string_view text) {
  std::string shown = "\"";
  const bool cut = text.size() > SHOWN_TEXT;
  for (const char c : text.substr(0, SHOWN_TEXT)) {
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += c;
    } else if (c >= ' ' && c <= '~') {
      shown += c;
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      constexpr std::string_view HEX = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(c);
      shown += "\\x";
      shown += HEX[byte >> 4U];
      shown += HEX[byte & 15U];
    }
  }
  if (cut) shown += "...";
  return shown + '"';
}

// I1 of a state number, as the header's labels show it.
char stateDigit(int state) { return state < 10 ? static_cast<char>('0' + state) : '*'; }

std::string label(int fromState, int toState) {
  return std::string("p(") + stateDigit(fromState) + ',' + stateDigit(toState) + ')';
}

// A blank and I3 of the lag number.
std::string lagField(int lag) {
  if (lag >= 1000) return " ***";
  std::string field = " ";
  field += lag >= 100 ? static_cast<char>('0' + lag / 100) : ' ';
  field += lag >= 10 ? static_cast<char>('0' + lag / 10 % 10) : ' ';
  field += static_cast<char>('0' + lag % 10);
  return field;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
int digitValue(char c) { return c - '0'; }

constexpr std::int32_t NOT_A_FIELD = INT32_MAX;

// The value of an F7.4 field in ten-thousandths, MISSING_VALUE for
// asterisks, NOT_A_FIELD for a text lagtable does not write. The point is
// always the third character; what stands before it is blanks, a sign and at
// most two digits without a leading zero, and a minus sign never goes with
// a value that shows as zero.
std::int32_t fieldValue(const char* field) {
  if (field[2] != '.') {
    return std::string_view(field, FIELD_WIDTH) == "*******" ? MISSING_VALUE : NOT_A_FIELD;
  }
  for (std::size_t i = 3; i < FIELD_WIDTH; ++i) {
    if (!isDigit(field[i])) return NOT_A_FIELD;
  }
  const std::int32_t fraction =
      digitValue(field[3]) * 1000 + digitValue(field[4]) * 100 + digitValue(field[5]) * 10 + digitValue(field[6]);
  const char first = field[0];
  const char second = field[1];
  if (first == ' ' && second == ' ') return fraction;
  if (first == ' ' && second == '-') return fraction == 0 ? NOT_A_FIELD : -fraction;
  if (first == ' ' && isDigit(second) && second != '0') return digitValue(second) * UNITS_PER_ONE + fraction;
  if (first == '-' && isDigit(second) && second != '0') return -(digitValue(second) * UNITS_PER_ONE + fraction);
  if (isDigit(first) && first != '0' && isDigit(second)) {
    return (digitValue(first) * 10 + digitValue(second)) * UNITS_PER_ONE + fraction;
  }
  return NOT_A_FIELD;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  TransitionTable read() {
    TransitionTable table;
    if (!nextRecord()) fail(1, "expected the header record (\"  h p(1,1) ...\"), found an empty file");
    table.stateCount = readHeader();
    const auto cellsPerLag = static_cast<std::size_t>(table.stateCount) * static_cast<std::size_t>(table.stateCount);
    table.units.reserve(text_.size() / (LAG_WIDTH + FIELD_WIDTH * cellsPerLag + 1) * cellsPerLag);
    requireRecordEnd();
    while (nextRecord()) {
      readLagRecord(table.lagCount, cellsPerLag, table.units);
      requireRecordEnd();
      ++table.lagCount;
    }
    if (table.lagCount == 0) fail(1, "expected the record of lag 0, found the end of the file");
    return table;
  }

 private:
  [[noreturn]] void fail(std::size_t column, const std::string& what) const {
    throw TableFormatError(lineNumber_, static_cast<int>(column), what);
  }

  // Moves to the next record; false at the end of the file.
  bool nextRecord() {
    if (position_ >= text_.size()) {
      if (lineNumber_ == 0 || hasLineEnd_) ++lineNumber_;
      return false;
    }
    ++lineNumber_;
    const std::size_t lineFeed = text_.find('\n', position_);
    hasLineEnd_ = lineFeed != std::string_view::npos;
    const std::size_t end = hasLineEnd_ ? lineFeed : text_.size();
    record_ = text_.substr(position_, end - position_);
    if (hasLineEnd_ && !record_.empty() && record_.back() == '\r') record_.remove_suffix(1);
    position_ = hasLineEnd_ ? end + 1 : end;
    return true;
  }

  void requireRecordEnd() const {
    if (!hasLineEnd_) {
      fail(record_.size() + 1, "expected the end of the record (CR LF or LF), found the end of the file");
    }
  }

  // Returns the number of states.
  int readHeader() const {
    if (record_ == EMPTY_HEADER) return 0;
    if (!record_.starts_with(HEADER_START)) {
      fail(1, "expected the header record (\"  h p(1,1) ...\"), found " + quoted(record_));
    }
    std::size_t labelCount = 0;
    std::size_t at = HEADER_START.size();
    while (true) {
      const std::string_view found = record_.substr(at, LABEL_WIDTH);
      const bool isLabel = found.size() == LABEL_WIDTH && found.starts_with("p(") && found[3] == ',' &&
                           found[5] == ')' && (isDigit(found[2]) || found[2] == '*') &&
                           (isDigit(found[4]) || found[4] == '*');
      if (!isLabel) fail(at + 1, "expected a label \"p(i,j)\", found " + quoted(found));
      ++labelCount;
      at += LABEL_WIDTH;
      if (at == record_.size()) break;
      if (record_[at] != ' ') fail(at + 1, "expected a blank after a label, found " + quoted(record_.substr(at)));
      ++at;
    }
    std::size_t states = 1;
    while ((states + 1) * (states + 1) <= labelCount) ++states;
    if (states * states != labelCount) {
      fail(record_.size() + 1,
           "expected a square number of labels (N*N for N states), found " + std::to_string(labelCount));
    }
    const int stateCount = static_cast<int>(states);
    for (int i = 1; i <= stateCount; ++i) {
      for (int j = 1; j <= stateCount; ++j) {
        const std::size_t column =
            HEADER_START.size() + (LABEL_WIDTH + 1) * static_cast<std::size_t>((i - 1) * stateCount + j - 1);
        const std::string expected = label(i, j);
        if (record_.substr(column, LABEL_WIDTH) != expected) {
          fail(column + 1,
               "expected the label \"" + expected + "\", found " + quoted(record_.substr(column, LABEL_WIDTH)));
        }
      }
    }
    return stateCount;
  }

  void readLagRecord(int lag, std::size_t cellsPerLag, std::vector<std::int32_t>& units) const {
    const std::string expectedLag = lagField(lag);
    if (record_.substr(0, LAG_WIDTH) != expectedLag) {
      fail(1, "expected the lag number \"" + expectedLag + "\", found " + quoted(record_.substr(0, LAG_WIDTH)));
    }
    const std::size_t expectedLength = LAG_WIDTH + FIELD_WIDTH * cellsPerLag;
    if (record_.size() < expectedLength) {
      const std::size_t complete = (record_.size() - LAG_WIDTH) / FIELD_WIDTH;
      const std::size_t column = LAG_WIDTH + FIELD_WIDTH * complete + 1;
      if (LAG_WIDTH + FIELD_WIDTH * complete == record_.size()) {
        fail(column,
             "expected " + std::to_string(cellsPerLag) + " values in the record, found " + std::to_string(complete));
      }
      fail(column,
           "expected a field of 7 characters, found the record cut after " + quoted(record_.substr(column - 1)));
    }
    const char* field = record_.data() + LAG_WIDTH;
    for (std::size_t k = 0; k < cellsPerLag; ++k, field += FIELD_WIDTH) {
      const std::int32_t value = fieldValue(field);
      if (value == NOT_A_FIELD) {
        fail(LAG_WIDTH + FIELD_WIDTH * k + 1, "expected an F7.4 field such as \"  .5000\" or \"*******\", found " +
                                                  quoted(std::string_view(field, FIELD_WIDTH)));
      }
      units.push_back(value);
    }
    if (record_.size() > expectedLength) {
      fail(expectedLength + 1, "expected the end of the record after " + std::to_string(cellsPerLag) +
                                   " values, found " + quoted(record_.substr(expectedLength)));
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
  std::string_view record_;
  bool hasLineEnd_ = false;
  int lineNumber_ = 0;
};

}  // namespace

TransitionTable readTable(std::string_view text) { return Reader(text).read(); }

}  // namespace lagplot
