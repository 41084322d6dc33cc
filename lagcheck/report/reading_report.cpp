// The texts of the reading section. A value is shown as the text the reader
// cut, with @column after it, or @line:column in a row that spans records.
#include "lagcheck/report/reading_report.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cli/byte_quoting.h"
#include "lagcheck/reading/file_text.h"

namespace lagcheck {
namespace {

using textio::ItemReceipt;

// Builds the reading section from the statements the reader recorded and the leftovers the layout
// holds. Statement 0 carries the two counts and each later one a matrix row; counts, rows and
// leftovers are appended in that order to one string. The state count decides whether rows are
// written value by value or summarised. An item's receipt governs the wording throughout, telling
// a value of its own from a null, a repeated copy or an entry left by a slash.
constexpr std::size_t LONGEST_VALUE_SHOWN = 24;
constexpr std::size_t LONGEST_LEFTOVER_SHOWN = 60;
constexpr std::size_t MAX_LISTED_LEFTOVERS = 10;

std::string place(const ItemSeen& item) {
  return "line " + std::to_string(item.line) + ", column " + std::to_string(item.column);
}

// Blanks, quotes and backslashes are refused as well as control bytes. Bytes from 128 up fail
// whether char is signed (they are negative) or unsigned. An empty text would pass, so valueText
// deals with that case first.
bool plainlyPrintable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127 && c != '"' && c != '\\'; });
}

// The value's text: as it stands when it is plain, else escaped.
std::string valueText(const ItemSeen& item) {
  // The receipt is tested before the text, or a slashed item without text would be shown as a null
  // value.
  if (item.receipt == ItemReceipt::SLASHED) return "(/)";
  if (item.text.empty()) return "(null)";
  if (plainlyPrintable(item.text) && item.text.size() <= LONGEST_VALUE_SHOWN) return item.text;
  return cli::quoteBytes(item.text, LONGEST_VALUE_SHOWN);
}

// Whether the last item of the statement failed to convert: it was told,
// and then the reading ended with an error about a value.
bool lastItemFailed(const StatementSeen& statement, const FileReading& reading) {
  // An end of file or a failed read also leaves the statement unfinished, but neither says
  // anything against the last item, so both are ruled out here.
  return !statement.end && !statement.items.empty() && !reading.failedWith(runtime::RunTimeError::END_OF_FILE) &&
         !reading.failedWith(runtime::RunTimeError::READ_FAILED);
}

// The index is the count's position in the statement, and value is what the variable holds after
// the reading. The source text is added only when it differs from the plain number: the text +5
// read as 5 is quoted, the text 5 is not.
std::string describeCount(std::string_view name, const StatementSeen& counts, std::size_t index, std::int32_t value,
                          const FileReading& reading) {
  std::string text(name);
  if (index >= counts.items.size()) return text + " not read";
  const ItemSeen& item = counts.items[index];
  // A failed item gets a colon and its raw text instead of an equals sign, since value did not
  // come from it.
  if (index + 1 == counts.items.size() && lastItemFailed(counts, reading)) {
    return text + ": " + valueText(item) + " (" + place(item) + ")";
  }
  text += " = " + std::to_string(value);
  switch (item.receipt) {
    case ItemReceipt::VALUE:
      if (item.text != std::to_string(value)) text += ", read from " + cli::quoteBytes(item.text, LONGEST_VALUE_SHOWN);
      break;
    case ItemReceipt::NULL_VALUE:
      return text + ", kept by a null value (" + place(item) + ")";
    case ItemReceipt::REPEATED_COPY:
      text += ", a repeated copy";
      break;
    case ItemReceipt::SLASHED:
      // Returns before the place is appended, so no line and column are given for an entry that a
      // slash left alone.
      return text + ", kept after a slash";
  }
  return text + " (" + place(item) + ")";
}

void appendCounts(const FileReading& reading, std::string& out) {
  const StatementSeen& counts = reading.statements.front();
  out += "  " + describeCount("N", counts, 0, reading.stateCount, reading) + ", " +
         describeCount("NLAG", counts, 1, reading.lagCount, reading) + "\n";
}

struct LineRange {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

// A first line of 0 means that no placed item has been met yet, so line numbers must start from 1.
// Items without a place are passed over, and a row that has none gives the range 0 to 0.
LineRange linesOf(const StatementSeen& row) {
  LineRange range;
  for (const ItemSeen& item : row.items) {
    if (!item.placed()) continue;
    if (range.first == 0) range.first = item.line;
    range.last = std::max(range.last, item.line);
  }
  return range;
}

std::string linesText(const LineRange& lines) {
  if (lines.first == lines.last) return "line " + std::to_string(lines.first);
  return "lines " + std::to_string(lines.first) + "-" + std::to_string(lines.last);
}

// Takes rows counted from 0 and prints them from 1: first 0 and last 2 give "rows 1-3".
std::string rowsText(std::size_t first, std::size_t last) {
  if (first == last) return "row " + std::to_string(first + 1);
  return "rows " + std::to_string(first + 1) + "-" + std::to_string(last + 1);
}

void appendRowInFull(std::size_t row, const StatementSeen& statement, std::string& out) {
  const LineRange lines = linesOf(statement);
  std::string text = "    " + rowsText(row, row) + ", " + linesText(lines) + ":";
  for (const ItemSeen& item : statement.items) {
    text += "  " + valueText(item);
    if (!item.placed()) continue;
    text += " @";
    if (lines.first != lines.last) text += std::to_string(item.line) + ":";
    text += std::to_string(item.column);
  }
  out += text + "\n";
}

// A row that took only values of its own from one record.
bool onOneLineOfItsOwn(const StatementSeen& statement) {
  const LineRange lines = linesOf(statement);
  // A row counts only when its statement was completed and holds nothing but values of its own; an
  // unfinished row, or one with nulls, copies or a slash, must keep a line to itself or those
  // details would vanish in a run.
  return statement.end && lines.first == lines.last &&
         std::all_of(statement.items.begin(), statement.items.end(),
                     [](const ItemSeen& item) { return item.receipt == ItemReceipt::VALUE; });
}

std::string countText(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void appendRowSummary(std::size_t row, const StatementSeen& statement, std::string& out) {
  const LineRange lines = linesOf(statement);
  std::vector<std::pair<std::int64_t, std::size_t>> valuesPerLine;
  std::size_t nulls = 0;
  std::size_t copies = 0;
  std::size_t slashed = 0;
  for (const ItemSeen& item : statement.items) {
    if (item.receipt == ItemReceipt::SLASHED) {
      ++slashed;
      continue;
    }
    if (valuesPerLine.empty() || valuesPerLine.back().first != item.line) valuesPerLine.emplace_back(item.line, 0);
    ++valuesPerLine.back().second;
    // A repeated copy with no text repeats a null value, so it counts as a null and not as a copy.
    if (item.receipt == ItemReceipt::NULL_VALUE || (item.receipt == ItemReceipt::REPEATED_COPY && item.text.empty())) {
      ++nulls;
    } else if (item.receipt == ItemReceipt::REPEATED_COPY) {
      ++copies;
    }
  }
  std::string text = "    " + rowsText(row, row) + ", " + linesText(lines) + ": ";
  for (std::size_t at = 0; at < valuesPerLine.size(); ++at) {
    if (at > 0) text += ", ";
    text += at == 0 ? countText(valuesPerLine[at].second, "value", "values") : std::to_string(valuesPerLine[at].second);
    if (valuesPerLine.size() > 1) text += " on line " + std::to_string(valuesPerLine[at].first);
  }
  if (valuesPerLine.empty()) text += "no value";
  if (nulls > 0) text += ", " + std::to_string(nulls) + " of them null";
  if (copies > 0) text += ", " + countText(copies, "repeated copy", "repeated copies");
  if (slashed > 0) text += ", " + std::to_string(slashed) + " left by a slash";
  out += text + "\n";
}

// Runs of rows that each sit on the line after the one before are one line
// of the summary; any other row has a line of its own.
void appendRowsSummarised(const FileReading& reading, std::size_t rows, std::string& out) {
  for (std::size_t row = 0; row < rows;) {
    const StatementSeen& statement = reading.row(row);
    if (!onOneLineOfItsOwn(statement)) {
      appendRowSummary(row, statement, out);
      ++row;
      continue;
    }
    std::size_t last = row;
    while (last + 1 < rows && onOneLineOfItsOwn(reading.row(last + 1)) &&
           linesOf(reading.row(last + 1)).first == linesOf(reading.row(last)).first + 1) {
      ++last;
    }
    const LineRange lines{linesOf(statement).first, linesOf(reading.row(last)).first};
    out += "    " + rowsText(row, last) + ", " + linesText(lines) + ": " + (last > row ? "one line each, " : "") +
           countText(statement.items.size(), "value", "values") + "\n";
    row = last + 1;
  }
}

void appendRows(const FileReading& reading, std::string& out) {
  const std::size_t rows = reading.statements.size() - 1;
  // Without both counts there is no order to judge the rows by, and the counts line has already
  // told what was not read.
  if (!reading.countsRead()) return;
  if (reading.stateCount <= 0) {
    out += "  Rows: none, as N is " + std::to_string(reading.stateCount) + "\n";
    return;
  }
  if (rows == 0) {
    out += "  Rows: none read\n";
    return;
  }
  // The conversion to an unsigned type is sound only because zero and negative counts have
  // returned above.
  const bool summarised = static_cast<std::size_t>(reading.stateCount) > SUMMARY_STATE_COUNT;
  if (summarised) {
    out += "  Rows, with the number of values each took from its lines:\n";
    appendRowsSummarised(reading, rows, out);
    return;
  }
  out += "  Rows, each value @column (@line:column where a row spans lines):\n";
  bool nullValues = false;
  bool slashed = false;
  for (std::size_t row = 0; row < rows; ++row) {
    appendRowInFull(row, reading.row(row), out);
    for (const ItemSeen& item : reading.row(row).items) {
      // The two flags collect which marks were really printed, so that the legend explains just
      // those. The tests mirror valueText: a slashed item is never taken for a null value.
      slashed = slashed || item.receipt == ItemReceipt::SLASHED;
      nullValues = nullValues || (item.receipt != ItemReceipt::SLASHED && item.text.empty());
    }
  }
  if (nullValues && slashed) {
    out += "  (null) is a null value and (/) no value after a slash: the entry keeps 0.\n";
  } else if (nullValues || slashed) {
    out += nullValues ? "  (null) is a null value: the entry keeps 0.\n"
                      : "  (/) is no value after a slash: the entry keeps 0.\n";
  }
}

// As the counts are statement 0, a statement's number is already the row's number counted from 1.
std::string statementName(std::size_t statement) {
  return statement == 0 ? "the counts" : "row " + std::to_string(statement);
}

std::string leftoverText(const Leftover& leftover, const ReadingLayout& layout) {
  std::string text = "    line " + std::to_string(leftover.line);
  switch (leftover.kind) {
    case LeftoverKind::REST_OF_RECORD:
      text += " from column " + std::to_string(leftover.column) + ", after " + statementName(leftover.statement);
      break;
    case LeftoverKind::AFTER_CARRIAGE_RETURN:
      text += " from column " + std::to_string(leftover.column) + ", " +
              (layout.spans[leftover.statement].lastLine == leftover.line ? "after " : "inside ") +
              statementName(leftover.statement);
      break;
    case LeftoverKind::AFTER_MATRIX:
      text += ", after the matrix";
      break;
  }
  return text + ": " + cli::quoteBytes(leftover.text, LONGEST_LEFTOVER_SHOWN) + "\n";
}

void appendLeftovers(const FileReading& reading, const ReadingLayout& layout, std::string& out) {
  if (layout.leftovers.empty()) {
    // After a failed reading the section stays silent here, since a reading that stopped early
    // cannot claim that it left nothing.
    if (!reading.failed) out += "  Left unread: nothing\n";
    return;
  }
  out += "  Left unread:\n";
  bool afterCarriageReturn = false;
  for (std::size_t at = 0; at < layout.leftovers.size(); ++at) {
    const Leftover& leftover = layout.leftovers[at];
    // The flag is gathered over all leftovers, including those past the listing limit, so the
    // explanation below appears even when the one that needs it is not listed. With 13 leftovers,
    // 10 are listed and the next line says "and 3 more".
    afterCarriageReturn = afterCarriageReturn || leftover.kind == LeftoverKind::AFTER_CARRIAGE_RETURN;
    if (at < MAX_LISTED_LEFTOVERS) out += leftoverText(leftover, layout);
  }
  if (layout.leftovers.size() > MAX_LISTED_LEFTOVERS) {
    out += "    and " + std::to_string(layout.leftovers.size() - MAX_LISTED_LEFTOVERS) + " more\n";
  }
  if (afterCarriageReturn) {
    out += "  A carriage return that no line feed follows ends a record for lagtable,\n";
    out += "  which skips the rest of its line.\n";
  }
}

}  // namespace

std::string formatReadingReport(const FileReading& reading, const ReadingLayout& layout, const std::string& name) {
  // This return also protects the helpers: appendCounts takes the first statement unchecked, and
  // appendRows subtracts 1 from the number of statements, which would wrap round at 0.
  if (reading.statements.empty()) return {};
  std::string out = "How lagtable reads " + name + "\n";
  appendCounts(reading, out);
  appendRows(reading, out);
  appendLeftovers(reading, layout, out);
  return out;
}

}  // namespace lagcheck
