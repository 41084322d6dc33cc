// One pass over the records; a byte-order mark before the first cell is
// passed over, as a spreadsheet would.
#include "lagcheck/warnings/file_grid.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace lagcheck {
namespace {

// Cuts a file into rows of trimmed cells and reads the numbers among them. readFileGrid first
// searches all the bytes for a separator, because rowOf needs the file's choice to tell a decimal
// comma from a separating one; then it goes record by record through rowOf, addCell and numberOf.
// Cells hold views, not copies, so the text they are cut from must outlive the grid.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Only a single comma becomes a point: "0,25" is 0.25, but "1,234,5" stays as it is and is no
// number.
std::optional<double> numberOf(std::string_view text, bool commaIsPoint, bool& decimalComma) {
  std::string number(text);
  if (commaIsPoint && number.find(',') != std::string::npos && number.find(',') == number.rfind(',')) {
    number[number.find(',')] = '.';
    decimalComma = true;
  }
  // from_chars accepts a minus sign but not a plus.
  if (number.starts_with('+')) number.erase(0, 1);
  double value = 0.0;
  const char* const end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  // The whole text must be used up, so "12abc" is no number; nor is a value out of a double's
  // range.
  if (number.empty() || error != std::errc() || stop != end) {
    decimalComma = false;
    return std::nullopt;
  }
  return value;
}

// The column is that of the first byte left after trimming: in "1; 2" the second cell has column
// 4.
void addCell(std::string_view data, std::size_t start, std::size_t end, bool commaIsPoint, GridRow& row) {
  while (start < end && isBlank(data[start])) ++start;
  while (end > start && isBlank(data[end - 1])) --end;
  GridCell cell{data.substr(start, end - start), static_cast<std::int64_t>(start) + 1, std::nullopt, false};
  cell.value = numberOf(cell.text, commaIsPoint, cell.decimalComma);
  row.cells.push_back(cell);
}

CellSeparator separatorOf(std::string_view data) {
  if (data.find(';') != std::string_view::npos) return CellSeparator::SEMICOLON;
  if (data.find('\t') != std::string_view::npos) return CellSeparator::TAB;
  return CellSeparator::BLANKS_AND_COMMAS;
}

// fileSeparator: the file's; where it is not blanks, commas are points.
GridRow rowOf(std::int64_t line, std::string_view data, CellSeparator fileSeparator) {
  GridRow row{line, {}, separatorOf(data)};
  // Otherwise a record of two tabs would give three empty cells.
  if (data.find_first_not_of(" \t\r") == std::string_view::npos) return row;
  if (row.separator == CellSeparator::BLANKS_AND_COMMAS) {
    const bool commaIsPoint = fileSeparator != CellSeparator::BLANKS_AND_COMMAS;
    // In a file with semicolons, the row "0,5 0,5" gives two cells of 0.5; in one without
    // semicolons or tabs, four cells.
    const std::string_view between = commaIsPoint ? " \r" : " \r,";
    for (std::size_t at = 0; at < data.size();) {
      // Skips a whole run of separators, so "1,,2" gives two cells and no empty one between them.
      const std::size_t start = data.find_first_not_of(between, at);
      if (start == std::string_view::npos) break;
      const std::size_t end = std::min(data.find_first_of(between, start), data.size());
      addCell(data, start, end, commaIsPoint, row);
      at = end;
    }
    return row;
  }
  const char mark = row.separator == CellSeparator::SEMICOLON ? ';' : '\t';
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(data.find(mark, start), data.size());
    addCell(data, start, end, true, row);
    // Tested after the cell is added, so "1;" keeps the empty cell after its mark and "1;;2" has
    // three cells.
    if (end == data.size()) break;
    start = end + 1;
  }
  return row;
}

}  // namespace

FileGrid readFileGrid(const FileText& file) {
  FileGrid grid;
  const std::string_view bytes = file.bytes();
  // Semicolons come first, so a tab counts only in a file without them.
  for (const char mark : {';', '\t'}) {
    const std::size_t at = bytes.find(mark);
    if (at == std::string_view::npos) continue;
    grid.separator = mark == ';' ? CellSeparator::SEMICOLON : CellSeparator::TAB;
    const std::size_t lineStart = bytes.rfind('\n', at) == std::string_view::npos ? 0 : bytes.rfind('\n', at) + 1;
    grid.separatorLine = 1 + static_cast<std::int64_t>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
    grid.separatorColumn = static_cast<std::int64_t>(at - lineStart) + 1;
    // A semicolon does not end the token: around the mark in "0.5;0.5 1" it is "0.5;0.5".
    const std::size_t tokenStart =
        bytes.find_last_of(" \t\r\n,", at) == std::string_view::npos ? 0 : bytes.find_last_of(" \t\r\n,", at) + 1;
    const std::size_t tokenEnd = std::min(bytes.find_first_of(" \t\r\n,", at), bytes.size());
    if (mark == ';') grid.separatorToken = bytes.substr(tokenStart, tokenEnd - tokenStart);
    break;
  }
  RecordCursor records(file);
  for (std::int64_t line = 1; line <= file.recordCount(); ++line) {
    std::string_view data = records.recordAt(line)->data();
    GridRow row;
    if (line == 1 && data.starts_with(BYTE_ORDER_MARK)) {
      // The cells keep the columns of the record.
      std::string_view rest = data;
      // Left in place, the mark would stick to the first cell and keep a number there from being
      // read.
      rest.remove_prefix(BYTE_ORDER_MARK.size());
      row = rowOf(line, rest, grid.separator);
      for (GridCell& cell : row.cells) cell.column += static_cast<std::int64_t>(BYTE_ORDER_MARK.size());
    } else {
      row = rowOf(line, data, grid.separator);
    }
    grid.rows.push_back(std::move(row));
  }
  return grid;
}

}  // namespace lagcheck
