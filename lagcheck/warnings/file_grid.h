// The whole file as a grid of cells, read leniently, the way a spreadsheet
// would read it, whatever lagtable makes of it: one row of cells for each
// record. The cells of a record are separated by semicolons when it has
// any, else by tabs when it has any, else by blanks, and by commas too in a
// file with neither semicolons nor tabs, so that a header written one way
// leaves the rows written another readable. A cell is a number (a decimal
// comma counts as a point where commas do not separate), a word, or empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lagcheck/reading/file_text.h"

namespace lagcheck {

enum class CellSeparator : std::uint8_t { SEMICOLON, TAB, BLANKS_AND_COMMAS };

struct GridCell {
  std::string_view text;
  std::int64_t column = 0;      // from 1
  std::optional<double> value;  // for a number
  bool decimalComma = false;    // a number written with a comma for its point
};

struct GridRow {
  std::int64_t line = 0;
  std::vector<GridCell> cells;  // none for a record of blanks
  CellSeparator separator = CellSeparator::BLANKS_AND_COMMAS;
};

struct FileGrid {
  // Semicolons when the file has any, else tabs when it has any.
  CellSeparator separator = CellSeparator::BLANKS_AND_COMMAS;
  // The first semicolon or tab of the file, when it separates the cells.
  std::int64_t separatorLine = 0;
  std::int64_t separatorColumn = 0;
  // The value lagtable cuts around it, up to a blank, a comma or a line end.
  std::string_view separatorToken;
  std::vector<GridRow> rows;
};

FileGrid readFileGrid(const FileText& file);

}  // namespace lagcheck
