// Warnings from one lenient look over the whole file as a grid of cells
// (file_grid.h), after lagtable's reading, so that one run lists every
// layout problem of a spreadsheet export and not only the first, where
// lagtable's reading stops: values separated by semicolons, decimal
// commas, headers and comments past the lines lagtable read, a first column
// of state numbers, a last column or a last row of totals, empty cells, and
// rows of the matrix with fewer or more cells than the others.
#pragma once

#include <vector>

#include "lagcheck/reading/file_text.h"
#include "lagcheck/reading/reading_layout.h"
#include "lagcheck/warnings/file_grid.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

// found: the warnings of the reading's own rules, which a rule of the grid
// does not repeat at their line.
std::vector<Warning> findGridWarnings(const FileGrid& grid, const FileText& file, const ReadingLayout& layout,
                                      const std::vector<Warning>& found);

}  // namespace lagcheck
