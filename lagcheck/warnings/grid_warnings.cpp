// The rows of the grid that hold numbers are sorted out first: the first of
// them, when it holds no more than two, gives the counts; the rest are the
// matrix, each with a word before its numbers when it has a label. The
// rules then look at the matrix rows as a whole.
#include "lagcheck/warnings/grid_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cli/byte_quoting.h"
#include "lagcheck/warnings/layout_warnings.h"
#include "lagcheck/warnings/message_numbers.h"

namespace lagcheck {
namespace {

constexpr std::size_t LONGEST_CELL_SHOWN = 16;

// A row of the matrix: its cells after the word of its label, if any, up to
// the last that is not empty (a separator at the end of a record is no
// cell). An empty cell counts as 0.
struct MatrixRow {
  const GridRow* row = nullptr;
  std::optional<std::string_view> label;
  std::vector<const GridCell*> cells;

  double value(std::size_t at) const { return cells[at]->value.value_or(0.0); }
};

bool isWord(const GridCell& cell) { return !cell.value && !cell.text.empty(); }

bool isWholeNumber(const GridCell& cell) {
  return cell.value && cell.text.find_first_of(".,eEdD") == std::string::npos;
}

// A row of numbers, with a word before them or not.
std::optional<MatrixRow> numbersOf(const GridRow& row) {
  std::size_t end = row.cells.size();
  while (end > 0 && row.cells[end - 1].text.empty()) --end;
  if (end == 0) return std::nullopt;
  MatrixRow matrixRow{&row, std::nullopt, {}};
  std::size_t first = 0;
  if (isWord(row.cells.front())) {
    matrixRow.label = row.cells.front().text;
    first = 1;
  }
  bool anyNumber = false;
  for (std::size_t at = first; at < end; ++at) {
    const GridCell& cell = row.cells[at];
    if (isWord(cell)) return std::nullopt;
    anyNumber = anyNumber || cell.value.has_value();
    matrixRow.cells.push_back(&cell);
  }
  if (!anyNumber) return std::nullopt;
  return matrixRow;
}

bool nearlyEqual(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

bool hasWarningAt(const std::vector<Warning>& found, std::int64_t line, std::string_view fragment) {
  return std::any_of(found.begin(), found.end(), [&](const Warning& warning) {
    return (line == 0 || warning.line == line) && warning.text.find(fragment) != std::string::npos;
  });
}

bool inReadingSpan(const ReadingLayout& layout, std::int64_t line) {
  return std::any_of(layout.spans.begin(), layout.spans.end(),
                     [line](const StatementSpan& span) { return line >= span.firstLine && line <= span.lastLine; });
}

std::string cellText(const GridCell& cell) { return cli::quoteBytes(cell.text, LONGEST_CELL_SHOWN); }

bool startsWithTotal(std::string_view label) {
  std::string lower(label.substr(0, 5));
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return lower.starts_with("total") || lower.starts_with("sum");
}

class GridRules {
 public:
  GridRules(const FileGrid& grid, const FileText& file, const ReadingLayout& layout, const std::vector<Warning>& found)
      : grid_(grid), file_(file), layout_(layout), found_(found) {
    bool countsSeen = false;
    for (const GridRow& row : grid.rows) {
      std::optional<MatrixRow> numbers = numbersOf(row);
      if (!numbers) continue;
      // The first row of numbers is the counts when it holds no more than two.
      if (!countsSeen) {
        countsSeen = true;
        if (numbers->cells.size() <= 2) continue;
      }
      matrix_.push_back(*numbers);
    }
  }

  std::vector<Warning> run() {
    separators();
    decimalCommas();
    headers();
    stateNumbers();
    totals();
    emptyCells();
    raggedRows();
    return std::move(warnings_);
  }

 private:
  void add(std::int64_t line, std::int64_t column, std::string text) {
    warnings_.push_back({line, column, std::move(text)});
  }

  void separators() {
    if (grid_.separator != CellSeparator::SEMICOLON) return;
    add(grid_.separatorLine, grid_.separatorColumn,
        "the values are separated by semicolons, which lagtable takes as part of a value: it reads " +
            cli::quoteBytes(grid_.separatorToken, LONGEST_CELL_SHOWN) +
            " as one; separate them with blanks, tabs or commas");
  }

  void decimalCommas() {
    if (hasWarningAt(found_, 0, "decimal comma")) return;
    const GridCell* first = nullptr;
    std::int64_t firstLine = 0;
    std::size_t count = 0;
    for (const GridRow& row : grid_.rows) {
      for (const GridCell& cell : row.cells) {
        if (!cell.decimalComma) continue;
        if (first == nullptr) {
          first = &cell;
          firstLine = row.line;
        }
        ++count;
      }
    }
    if (first == nullptr) return;
    std::string point(first->text);
    point[point.find(',')] = '.';
    add(firstLine, first->column,
        "decimal commas (" + cellText(*first) + (count > 1 ? " and " + std::to_string(count - 1) + " more" : "") +
            "): lagtable takes a comma for a separator between two values; write a decimal point, " + point);
  }

  // Past the lines lagtable's reading went through; those have their own rule.
  void headers() {
    RecordCursor records(file_);
    for (const GridRow& row : grid_.rows) {
      if (row.cells.empty() || inReadingSpan(layout_, row.line) || numbersOf(row)) continue;
      const std::optional<Record> record = records.recordAt(row.line);
      if (!record) break;
      if (auto warning = commentOrHeaderAt(row.line, record->data())) warnings_.push_back(std::move(*warning));
    }
  }

  // 1, 2, 3, ... down the first column: numbers of states, not probabilities.
  void stateNumbers() {
    std::size_t rows = 0;
    for (const MatrixRow& row : matrix_) {
      const GridCell& first = *row.cells.front();
      if (row.label || !isWholeNumber(first) || *first.value != static_cast<double>(rows + 1)) break;
      ++rows;
    }
    if (rows < 2) return;
    firstColumnNumbersStates_ = true;
    add(matrix_.front().row->line, matrix_.front().cells.front()->column,
        "the first column looks like the numbers of the states (1 to " + std::to_string(rows) + "), not probabilities");
  }

  void totals() {
    // A row of the sums of the columns above it, or one labelled so.
    for (std::size_t at = 0; at < matrix_.size(); ++at) {
      const MatrixRow& row = matrix_[at];
      const bool labelled = row.label && startsWithTotal(*row.label);
      if (labelled || (at >= 2 && sumsColumnsAbove(at))) {
        totalsRows_.push_back(at);
        add(row.row->line, row.row->cells.front().column,
            "this line looks like a row of totals (" +
                (labelled ? "it begins with " + cli::quoteBytes(*row.label, LONGEST_CELL_SHOWN)
                          : std::string("its values are the sums of the columns above")) +
                "), not a row of the matrix");
      }
    }
    // A last column that holds the sum of each row.
    const std::size_t first = firstColumnNumbersStates_ ? 1 : 0;
    std::size_t rows = 0;
    for (std::size_t at = 0; at < matrix_.size(); ++at) {
      if (isTotalsRow(at)) continue;
      const MatrixRow& row = matrix_[at];
      if (row.cells.size() < first + 3) return;
      double sum = 0.0;
      for (std::size_t k = first; k + 1 < row.cells.size(); ++k) sum += row.value(k);
      if (!nearlyEqual(sum, row.value(row.cells.size() - 1))) return;
      ++rows;
    }
    if (rows < 2) return;
    const GridCell& last = *matrix_.front().cells.back();
    add(matrix_.front().row->line, last.column,
        "the last column looks like the totals of the rows (" + cellText(last) +
            " is the sum of the values before it), not a column of the matrix");
  }

  bool sumsColumnsAbove(std::size_t at) const {
    const MatrixRow& row = matrix_[at];
    for (std::size_t column = 0; column < row.cells.size(); ++column) {
      double sum = 0.0;
      for (std::size_t above = 0; above < at; ++above) {
        if (matrix_[above].cells.size() != row.cells.size()) return false;
        sum += matrix_[above].value(column);
      }
      if (!nearlyEqual(row.value(column), sum)) return false;
    }
    return true;
  }

  bool isTotalsRow(std::size_t at) const {
    return std::find(totalsRows_.begin(), totalsRows_.end(), at) != totalsRows_.end();
  }

  // Between two separators: a spreadsheet's empty cell.
  void emptyCells() {
    for (const GridRow& row : grid_.rows) {
      if (row.separator == CellSeparator::BLANKS_AND_COMMAS || hasWarningAt(found_, row.line, "empty cell")) continue;
      std::size_t end = row.cells.size();
      while (end > 0 && row.cells[end - 1].text.empty()) --end;
      const auto empty = std::find_if(row.cells.begin(), row.cells.begin() + static_cast<std::ptrdiff_t>(end),
                                      [](const GridCell& cell) { return cell.text.empty(); });
      if (empty == row.cells.begin() + static_cast<std::ptrdiff_t>(end)) continue;
      if (row.separator == CellSeparator::TAB) {
        // Inside what the reading went through, the reading's own rule speaks.
        if (inReadingSpan(layout_, row.line)) continue;
        add(row.line, empty->column,
            "an empty cell between two tabs, which lagtable passes over like a blank: the values after it move "
            "one place to the left");
      } else {
        add(row.line, empty->column, "an empty cell, which no value fills");
      }
    }
  }

  // The rows of the matrix hold as many cells as most of them do.
  void raggedRows() {
    std::map<std::size_t, std::size_t> rowsOfWidth;
    for (std::size_t at = 0; at < matrix_.size(); ++at) {
      if (!isTotalsRow(at)) ++rowsOfWidth[matrix_[at].cells.size()];
    }
    if (rowsOfWidth.size() < 2) return;
    const auto most = std::max_element(rowsOfWidth.begin(), rowsOfWidth.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    // Without one width that most rows share, no row is the odd one.
    const bool tied = std::any_of(rowsOfWidth.begin(), rowsOfWidth.end(), [&](const auto& width) {
      return width.first != most->first && width.second == most->second;
    });
    if (tied) return;
    const std::size_t usual = most->first;
    for (std::size_t at = 0; at < matrix_.size(); ++at) {
      const MatrixRow& row = matrix_[at];
      if (isTotalsRow(at) || row.cells.size() == usual) continue;
      add(row.row->line, row.row->cells.front().column,
          "this row has " + std::to_string(row.cells.size()) + (row.cells.size() == 1 ? " cell" : " cells") +
              ", and most rows of the matrix " + std::to_string(usual));
    }
  }

  const FileGrid& grid_;
  const FileText& file_;
  const ReadingLayout& layout_;
  const std::vector<Warning>& found_;
  std::vector<MatrixRow> matrix_;
  std::vector<std::size_t> totalsRows_;
  bool firstColumnNumbersStates_ = false;
  std::vector<Warning> warnings_;
};

}  // namespace

std::vector<Warning> findGridWarnings(const FileGrid& grid, const FileText& file, const ReadingLayout& layout,
                                      const std::vector<Warning>& found) {
  return GridRules(grid, file, layout, found).run();
}

}  // namespace lagcheck
