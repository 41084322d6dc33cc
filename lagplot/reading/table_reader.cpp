// Reading a table file record by record. The header's labels are checked
// one by one as lagtable writes them, which fixes the number of states at
// the first label of the second row (or at the end of a header of one
// label); the lag numbers and labels are edited by the editing library's I
// fields, the values checked by its F7.4 editing (row_fields.h). A table
// that reads without error is one lagtable could have written.
#include "lagplot/reading/table_reader.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "cli/byte_quoting.h"
#include "lagplot/reading/row_fields.h"
#include "lagtable/table_layout.h"
#include "textio/editing/field_editing.h"

namespace lagplot {
namespace {

using lagtable::MAX_LAGS;
using lagtable::MAX_STATES;

constexpr auto LABEL_WIDTH = static_cast<std::size_t>(lagtable::LABEL_WIDTH);
constexpr auto ROW_LEAD_WIDTH = static_cast<std::size_t>(lagtable::ROW_LEAD_WIDTH);
constexpr auto FIELD_WIDTH = static_cast<std::size_t>(lagtable::PROBABILITY_WIDTH);
constexpr std::string_view HEADER_LEAD = lagtable::HEADER_LEAD;
constexpr std::size_t SHOWN_TEXT = 24;  // most characters quoted from the file in a message
// Records are read that much beyond their longest, so that a message can
// quote what follows where a record should have ended.
constexpr std::size_t QUOTED_ROOM = SHOWN_TEXT + 1;
constexpr auto LONGEST_HEADER = static_cast<std::size_t>(lagtable::LONGEST_HEADER_RECORD) + QUOTED_ROOM;
const std::string HEADER_EXAMPLE = "the header record (\"  h p(1,1) ...\")";
const std::string ENDED_EARLY = " (the table is cut short, or lagtable is still writing it)";

// A piece of the file as the companions' messages show it.
std::string quoted(std::string_view text) { return cli::quoteBytes(text, SHOWN_TEXT); }

// The label of a pair of states as the header shows it: I1 of each state.
std::string label(int fromState, int toState) {
  char from = 0;
  char to = 0;
  textio::formatIntegerField(fromState, lagtable::LABEL_STATE_WIDTH, 1, &from);
  textio::formatIntegerField(toState, lagtable::LABEL_STATE_WIDTH, 1, &to);
  return std::string(lagtable::LABEL_OPEN) + from + lagtable::LABEL_SEPARATOR + to + lagtable::LABEL_CLOSE;
}

// The label after count labels of a table of n states.
std::string labelOf(int count, int n) { return label(count / n + 1, count % n + 1); }

std::string shown(const std::string& text) { return '"' + text + '"'; }

// A blank and I3 of the lag number.
std::string lagLead(int lag) {
  std::string lead(ROW_LEAD_WIDTH, ' ');
  textio::formatIntegerField(lag, lagtable::LAG_NUMBER_WIDTH, 1, lead.data() + 1);
  return lead;
}

std::string valuesText(std::size_t count) { return std::to_string(count) + (count == 1 ? " value" : " values"); }

class Reader {
 public:
  explicit Reader(const ReadBytes& read)
      : records_(read,
                 static_cast<std::size_t>(std::max(lagtable::LONGEST_HEADER_RECORD, lagtable::LONGEST_ROW_RECORD)) +
                     QUOTED_ROOM) {}

  LagTable read() {
    LagTable table;
    if (!records_.next(LONGEST_HEADER)) {
      fail(1, "expected " + HEADER_EXAMPLE + ", found an empty file" + ENDED_EARLY);
    }
    table.stateCount = readHeader();
    requireLineEnd();
    const auto cellsPerLag = static_cast<std::size_t>(table.stateCount) * static_cast<std::size_t>(table.stateCount);
    const std::size_t recordLength = ROW_LEAD_WIDTH + FIELD_WIDTH * cellsPerLag;
    // The most the table can hold, reserved at once, so that it is never
    // moved as it grows.
    table.units.reserve(cellsPerLag * (MAX_LAGS + 1));
    while (records_.next(recordLength + QUOTED_ROOM)) {
      if (table.lagCount > MAX_LAGS) {
        fail(1, "expected the end of the file after the record of lag " + std::to_string(MAX_LAGS) +
                    " (a table holds at most " + std::to_string(MAX_LAGS) + " lags), found " + quoted(text()));
      }
      readLagRecord(table.lagCount, cellsPerLag, table.units);
      requireLineEnd();
      ++table.lagCount;
    }
    if (table.lagCount == 0) fail(1, "expected the record of lag 0, found the end of the file" + ENDED_EARLY);
    return table;
  }

 private:
  [[noreturn]] void fail(std::size_t column, const std::string& what) const {
    throw TableFormatError(records_.lineNumber(), static_cast<int>(column), what);
  }

  std::string_view text() const { return records_.text(); }
  bool atEndOfFile() const { return records_.end() == RecordEnd::END_OF_FILE; }
  std::string endFound() const { return atEndOfFile() ? "the end of the file" + ENDED_EARLY : "the end of the record"; }

  void requireLineEnd() const {
    if (atEndOfFile()) {
      const std::size_t column = text().size() + (records_.endsInCarriageReturn() ? 2 : 1);
      fail(column, "expected the end of the record (CR LF or LF), found the end of the file" + ENDED_EARLY);
    }
  }

  // The text expected at a column of the record: refused where the record
  // holds another text, or ends before it is complete.
  void requireText(std::size_t at, std::string_view expected, const std::string& what) const {
    const std::string_view found = text().substr(std::min(at, text().size()), expected.size());
    if (found == expected) return;
    if (expected.starts_with(found) && at + found.size() == text().size()) {
      fail(text().size() + 1, "expected " + what + ", found " + endFound());
    }
    fail(at + 1, "expected " + what + ", found " + quoted(found));
  }

  struct ExpectedLabel {
    std::string text;
    std::string described;
  };

  // The label expected after count labels at a column of the header. Until
  // the second row begins, the number of states is not known: it is set at
  // the first label of that row.
  ExpectedLabel nextLabel(int count, int& stateCount, std::size_t at) const {
    if (stateCount > 0) return {labelOf(count, stateCount), shown(labelOf(count, stateCount))};
    const std::string rowGoesOn = label(1, count + 1);
    if (count < 2) return {rowGoesOn, shown(rowGoesOn)};
    const std::string secondRow = label(2, 1);
    const std::string_view found = text().substr(at, LABEL_WIDTH);
    if (found == secondRow) {
      stateCount = count;
      return {secondRow, shown(secondRow)};
    }
    if (count == MAX_STATES) {
      return {secondRow, shown(secondRow) + " (a table has at most " + std::to_string(MAX_STATES) + " states)"};
    }
    // A header that ends inside the label ends early, whichever it was.
    const bool endsInSecondRow = at + found.size() == text().size() && secondRow.starts_with(found);
    return {endsInSecondRow ? secondRow : rowGoesOn, shown(rowGoesOn) + " or " + shown(secondRow)};
  }

  // Returns the number of states.
  int readHeader() const {
    const std::string emptyHeader = std::string(HEADER_LEAD) + lagtable::LABEL_OPEN;
    if (text() == emptyHeader) return 0;  // what lagtable writes for no states
    if (!text().starts_with(HEADER_LEAD.substr(0, std::min(text().size(), HEADER_LEAD.size())))) {
      fail(1, "expected " + HEADER_EXAMPLE + ", found " + quoted(text()));
    }
    if (text().size() < HEADER_LEAD.size())
      fail(text().size() + 1, "expected " + HEADER_EXAMPLE + ", found " + endFound());
    int stateCount = 0;
    int labelCount = 0;
    std::size_t at = HEADER_LEAD.size();
    while (true) {
      const ExpectedLabel expected = nextLabel(labelCount, stateCount, at);
      requireText(at, expected.text, "the label " + expected.described);
      ++labelCount;
      at += LABEL_WIDTH;
      if (stateCount > 0 && labelCount == stateCount * stateCount) break;
      if (at == text().size() && stateCount == 0 && labelCount == 1) return 1;
      requireText(at, " ",
                  "a blank and " + (stateCount > 0 ? "the label " + shown(labelOf(labelCount, stateCount))
                                                   : std::string("the next label")));
      ++at;
    }
    if (at != text().size()) {
      fail(at + 1, "expected the end of the record after the " + std::to_string(labelCount) + " labels of " +
                       std::to_string(stateCount) + " states, found " + quoted(text().substr(at)));
    }
    return stateCount;
  }

  void readLagRecord(int lag, std::size_t cellsPerLag, std::vector<std::int32_t>& units) {
    const std::string lead = lagLead(lag);
    requireText(0, lead, "the lag number \"" + lead + "\"");
    const std::size_t complete = std::min(cellsPerLag, (text().size() - ROW_LEAD_WIDTH) / FIELD_WIDTH);
    const std::size_t first = units.size();
    units.resize(first + complete);
    const FieldsRead fields = fields_.read(text().data() + ROW_LEAD_WIDTH, complete, units.data() + first);
    if (fields.count < complete) {
      const std::size_t column = ROW_LEAD_WIDTH + FIELD_WIDTH * fields.count;
      const std::string found = quoted(text().substr(column, FIELD_WIDTH));
      fail(column + 1, "expected an F7.4 field such as \"  .5000\" or \"*******\", found " + found +
                           (fields.written.empty() ? "" : ", which lagtable writes as " + quoted(fields.written)));
    }
    const std::size_t expectedLength = ROW_LEAD_WIDTH + FIELD_WIDTH * cellsPerLag;
    if (text().size() < expectedLength) {
      const std::size_t column = ROW_LEAD_WIDTH + FIELD_WIDTH * complete + 1;
      const std::string record = " in the record of lag " + std::to_string(lag);
      if (atEndOfFile()) {
        fail(text().size() + 1, "expected " + valuesText(cellsPerLag) + record + ", found the end of the file after " +
                                    std::to_string(complete) + ENDED_EARLY);
      }
      if (column - 1 == text().size()) {
        fail(column, "expected " + valuesText(cellsPerLag) + record + ", found " + std::to_string(complete));
      }
      fail(column, "expected a field of 7 characters, found the record cut after " + quoted(text().substr(column - 1)));
    }
    if (text().size() > expectedLength) {
      fail(expectedLength + 1, "expected the end of the record after " + valuesText(cellsPerLag) + ", found " +
                                   quoted(text().substr(expectedLength)));
    }
  }

  RecordStream records_;
  RowFields fields_;
};

}  // namespace

LagTable readTable(const ReadBytes& read) { return Reader(read).read(); }

LagTable readTable(std::string_view text) {
  return readTable([text](char* into, std::size_t room) mutable {
    const std::size_t count = std::min(room, text.size());
    std::copy_n(text.data(), count, into);
    text.remove_prefix(count);
    return count;
  });
}

}  // namespace lagplot
