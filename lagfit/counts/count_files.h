// The files of --counts, read in the order given: saved counts, joined in
// that order as the parts of one input, exactly as one pass over the whole
// would count it; or count tables, added up. One run reads one kind: a
// count table has no sequences to join saved counts to.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "lagfit/counts/count_table.h"
#include "lagfit/estimation/counting_pass.h"
#include "lagfit/input/state_labels.h"

namespace lagfit {

struct CountFiles {
  std::optional<CountedInput> saved;  // the saved counts joined, edges open
  std::optional<TableCounts> tables;
};

// window: the largest lag the run needs. Throws cli::RunFailure naming the
// file and, where it lies in one, the line.
CountFiles readCountFiles(const std::vector<std::string>& paths, std::size_t window, StateLabels& labels,
                          std::istream& standardInput);

// The tallies of count tables: the counts, what the tables hold, and for
// each state that any count names a visit, so that lag 0 of the observed
// table shows the states the tables hold.
Tallies tableTallies(TableCounts tables);

}  // namespace lagfit
