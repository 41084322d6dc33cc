// How the lines of the input hold the observations: the whole trimmed line
// as the label, or one column of a delimited table with a header, with an
// optional column whose changes start new sequences, and a label that
// stands for a missing value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lagfit {

struct InputLayout {
  // A column of a table; when empty, every line is one label.
  std::optional<std::string> column;
  char delimiter = ',';
  std::optional<std::string> byColumn;
  std::optional<std::string> missingLabel;
};

// The columns named by an InputLayout, found in the header line, counted
// from 0.
struct ColumnChoice {
  bool table = false;
  std::size_t column = 0;
  std::optional<std::size_t> byColumn;
  std::size_t cellsNeeded = 0;
};

// Finds NAME or K (counted from 1) in the header; a name that the header
// holds wins over a number. Throws InputError naming the column when the
// header has no such column.
ColumnChoice chooseColumns(const InputLayout& layout, std::string_view headerLine);

// Blanks, tabs and the carriage return of a CR LF line end, off both ends.
std::string_view trimmed(std::string_view text);

// Cell `index` (from 0) of a delimited line, trimmed; a cell in double quotes
// loses them, and a doubled quote inside stands for one (kept in scratch).
// Empty when the line has fewer cells.
std::optional<std::string_view> cellAt(std::string_view line, std::size_t index, char delimiter, std::string& scratch);

}  // namespace lagfit
