// Each rule looks at the records the reading touched, through one forward
// walk of the file per rule.
#include "lagcheck/warnings/layout_warnings.h"
#include "cli/byte_quoting.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace lagcheck {
namespace {

// Seven rules look for slips in the file's layout, and each appends its warnings to one shared
// vector. The rules that walk records go through the spans of the layout, ask a cursor of their
// own for one line after another, and stop when a line has no record. The others work from the
// opening bytes, the counts read or the leftovers. Lines and columns are numbered from 1 and
// columns count bytes, so an offset into a record gains 1 on its way into a warning.
constexpr std::size_t LONGEST_WORD_SHOWN = 16;
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

void findByteOrderMark(const FileText& file, std::vector<Warning>& warnings) {
  const std::string_view bytes = file.bytes();
  if (bytes.starts_with(UTF8_BYTE_ORDER_MARK)) {
    warnings.push_back({1, 1,
                        "the file starts with a UTF-8 byte-order mark (the bytes EF BB BF), which lagtable takes as "
                        "part of the first value"});
  } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    // FF FE opens little-endian UTF-16 and FE FF big-endian; both get the same warning, as neither
    // can be read as ASCII bytes.
    warnings.push_back({1, 1,
                        "the file starts with a UTF-16 byte-order mark: it is UTF-16 text, and lagtable reads bytes "
                        "of ASCII text"});
  }
}

void findCutText(const FileText& file, std::vector<Warning>& warnings) {
  if (!file.cut()) return;
  // Placed at the last record counted. The maximum keeps the line at 1 or more even when the count
  // is 0. The shift by 20 turns bytes into MiB.
  warnings.push_back({std::max<std::int64_t>(file.recordCount(), 1), 1,
                      "the file goes on past " + std::to_string(LONGEST_FILE_TEXT >> 20) +
                          " MiB, far longer than a matrix of lagtable's tables; lagcheck looks at no more than that"});
}

// The first word of the text: up to a blank, a tab, a comma or a semicolon
// after its first byte.
std::string firstWord(std::string_view text) {
  // The search starts at offset 1 so that a mark which is itself a separator is kept: ";note, x"
  // gives ";note", and "; note" gives ";". With no separator the whole text is the word. The text
  // must not be empty.
  const std::string_view word = text.substr(0, text.find_first_of(" \t,;\r", 1));
  return cli::quoteBytes(word, LONGEST_WORD_SHOWN);
}

// Plain ASCII ranges, so the answer does not depend on the locale and a byte above 127 is no
// letter.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A line is a comment when it begins with a mark that other programs take
// for one, a header when it begins with a word or a quoted text: neither
// can begin a number.
void findCommentsAndHeaders(const ReadingLayout& layout, const FileText& file, std::vector<Warning>& warnings) {
  RecordCursor records(file);
  for (const StatementSpan& span : layout.spans) {
    for (std::int64_t line = span.firstLine; line <= span.lastLine; ++line) {
      const std::optional<Record> record = records.recordAt(line);
      // A missing record ends the whole rule, not just this span.
      if (!record) return;
      if (auto warning = commentOrHeaderAt(line, record->data())) warnings.push_back(std::move(*warning));
    }
  }
}

void findCountProblems(const FileReading& reading, std::vector<Warning>& warnings) {
  // Without both counts there is nothing to compare, and the items that placeOf indexes could be
  // absent.
  if (!reading.countsRead()) return;
  const StatementSeen& counts = reading.statements.front();
  // An item without a place of its own is reported at column 1 of the line where the first item
  // stands.
  const auto placeOf = [&](std::size_t index) {
    const ItemSeen& item = counts.items[index];
    return item.placed() ? std::pair{item.line, item.column} : std::pair{counts.items.front().line, std::int64_t{1}};
  };
  if (reading.stateCount <= 0) {
    const auto [line, column] = placeOf(0);
    warnings.push_back({line, column,
                        "N is " + std::to_string(reading.stateCount) +
                            ": lagtable reads no rows, and its table holds no probabilities"});
  }
  // Tested apart from N, so a file with both counts at 0 gets two warnings. Item 0 is N and item 1
  // is NLAG.
  if (reading.lagCount <= 0) {
    const auto [line, column] = placeOf(1);
    warnings.push_back(
        {line, column, "NLAG is " + std::to_string(reading.lagCount) + ": lagtable's table holds lag 0 only"});
  }
}

// Two tabs with nothing but blanks between them, in the part of a record
// the reader went through: an empty cell of a spreadsheet, which the reader
// passes over like any blank, so that the values after it move one place to the left.
void findEmptyCells(const FileReading& reading, const ReadingLayout& layout, const FileText& file,
                    std::vector<Warning>& warnings) {
  RecordCursor records(file);
  for (std::size_t index = 0; index < layout.spans.size(); ++index) {
    const StatementSpan& span = layout.spans[index];
    // Spans and statements run in parallel: the span at an index covers the lines of the statement
    // at that index.
    const auto& end = reading.statements[index].end;
    for (std::int64_t line = span.firstLine; line <= span.lastLine; ++line) {
      const std::optional<Record> record = records.recordAt(line);
      if (!record) return;
      std::string_view data = record->data();
      // A carriage return ends the part looked at; without one, find gives npos and the whole
      // record stays.
      data = data.substr(0, data.find('\r'));
      // Where the reader left the rest of the record unread, tabs from the end's column on do not
      // matter. A column of 5 keeps the first 4 bytes.
      if (line == span.lastLine && end && end->restSkipped) {
        data = data.substr(0, static_cast<std::size_t>(end->column - 1));
      }
      const std::size_t firstTab = data.find('\t');
      // Goes from tab to tab, looking at the first byte after each that is not a blank. In "1",
      // tab, blank, tab, "2" the first tab is at offset 1 and that byte is the tab at offset 3, so
      // the warning names column 4.
      for (std::size_t tab = firstTab; tab != std::string_view::npos;) {
        const std::size_t next = data.find_first_not_of(' ', tab + 1);
        // Only blanks follow this tab, so no second tab closes a cell.
        if (next == std::string_view::npos) break;
        if (data[next] == '\t') {
          warnings.push_back({line, static_cast<std::int64_t>(next) + 1,
                              "an empty cell between two tabs, which lagtable passes over like a blank: the values "
                              "after it move one place to the left"});
          // One warning a record is enough; further empty cells in it are not listed.
          break;
        }
        // The byte at next is not a tab here, so the search moves on past the value to the tab
        // that follows it.
        tab = data.find('\t', next);
      }
    }
  }
}

void addBlankRun(std::int64_t first, std::int64_t last, std::vector<Warning>& warnings) {
  if (first == last) {
    warnings.push_back({first, 1, "a record inside the matrix that holds only blanks; lagtable passes over it"});
  } else {
    warnings.push_back({first, 1,
                        std::to_string(last - first + 1) + " records inside the matrix (lines " +
                            std::to_string(first) + "-" + std::to_string(last) +
                            ") hold only blanks; lagtable passes over them"});
  }
}

// Between the first value of row 1 and the record the last row read ended in.
void findBlankRecordsInMatrix(const FileReading& reading, const ReadingLayout& layout, const FileText& file,
                              std::vector<Warning>& warnings) {
  // The first span belongs to the counts, so fewer than two means that no row was begun. An empty
  // row 1 has no first value to start from.
  if (layout.spans.size() < 2 || reading.row(0).items.empty()) return;
  // The record with the first value cannot be blank, so the walk begins one line below it.
  const std::int64_t firstLine = reading.row(0).items.front().line + 1;
  const std::int64_t lastLine = layout.spans.back().lastLine;
  RecordCursor records(file);
  std::int64_t runStart = 0;
  for (std::int64_t line = firstLine; line <= lastLine; ++line) {
    const std::optional<Record> record = records.recordAt(line);
    if (!record) break;
    if (holdsOnlyBlanks(record->data())) {
      if (runStart == 0) runStart = line;
    } else if (runStart != 0) {
      addBlankRun(runStart, line - 1, warnings);
      runStart = 0;
    }
  }
  // A run that reaches the end of the walk has no later record to close it, so it is reported
  // here.
  if (runStart != 0) addBlankRun(runStart, lastLine, warnings);
}

void findRecordsAfterMatrix(const ReadingLayout& layout, std::vector<Warning>& warnings) {
  // These point into the layout's own leftovers, which outlive this call.
  std::vector<const Leftover*> ignored;
  for (const Leftover& leftover : layout.leftovers) {
    if (leftover.kind == LeftoverKind::AFTER_MATRIX) ignored.push_back(&leftover);
  }
  if (ignored.empty()) return;
  const Leftover& first = *ignored.front();
  // The column of the first byte that is neither blank nor tab: "  7 8" gives 3.
  const auto column = static_cast<std::int64_t>(first.text.find_first_not_of(" \t")) + 1;
  if (ignored.size() == 1) {
    warnings.push_back({first.line, column, "a record after the matrix, which lagtable ignores"});
  } else {
    warnings.push_back({first.line, column,
                        "the first of " + std::to_string(ignored.size()) +
                            " records after the matrix, which lagtable ignores (the last is line " +
                            std::to_string(ignored.back()->line) + ")"});
  }
}

}  // namespace

std::optional<Warning> commentOrHeaderAt(std::int64_t line, std::string_view data) {
  // A byte-order mark has a warning of its own; the line goes on after it.
  const std::size_t start = data.find_first_not_of(" \t", data.starts_with(UTF8_BYTE_ORDER_MARK) ? 3 : 0);
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view text = data.substr(start);
  const char c = text.front();
  // Counted from the start of the record, mark included: a "#" right after a byte-order mark is at
  // offset 3 and so in column 4.
  const auto column = static_cast<std::int64_t>(start) + 1;
  // A single slash is not taken for a comment; only two together are.
  if (c == '#' || c == '!' || c == '%' || c == ';' || text.starts_with("//")) {
    return Warning{line, column,
                   "this line looks like a comment (it begins with " + firstWord(text) +
                       "); lagtable has no comments and reads it as values"};
  }
  // The first letter alone decides, so a record that begins with "nan" is reported as a header
  // too.
  if (isLetter(c) || c == '"' || c == '\'') {
    return Warning{
        line, column,
        "this line looks like a header (it begins with " + firstWord(text) + "); lagtable reads it as values"};
  }
  return std::nullopt;
}

std::vector<Warning> findLayoutWarnings(const FileReading& reading, const ReadingLayout& layout, const FileText& file) {
  // The result is in the order of the rules, not of the file. formatWarnings sorts it stably, so
  // the order of these calls still decides between warnings at the same place.
  std::vector<Warning> warnings;
  findByteOrderMark(file, warnings);
  findCutText(file, warnings);
  findCommentsAndHeaders(layout, file, warnings);
  findCountProblems(reading, warnings);
  findEmptyCells(reading, layout, file, warnings);
  findBlankRecordsInMatrix(reading, layout, file, warnings);
  findRecordsAfterMatrix(layout, warnings);
  return warnings;
}

}  // namespace lagcheck
