// A table of counts, as published data and the GROUP BY of a database give
// them, read in place of observations. Two forms:
//   - a matrix of counts, N rows of N counts, row i the state left and
//     column j the state entered, with an optional header row of labels and
//     an optional first column of labels. The first row is a header where
//     one of its cells is not a count or where it has one cell fewer than
//     the rows below it; the first column holds labels where one of its
//     cells below the header is not a count or where each row has one cell
//     more than there are rows. States are numbered from 1 where neither
//     names them.
//   - a long table whose header names its columns: from, to and count, with
//     an optional lag for k-step counts (1 where it is missing), or from,
//     via, to and count for the runs of three, in any order.
// Cells are separated by commas, read as RFC 4180 reads CSV, where the
// first line that is not blank holds a comma, and by blanks otherwise. A
// count is a whole number below 2^64, written with or without a fraction of
// zeros; every other cell where a count belongs, a duplicated pair, and a
// sum past 2^64 - 1 are errors at their line.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "lagfit/estimation/transition_counts.h"
#include "lagfit/input/state_labels.h"

namespace lagfit {

// What count tables add up to, in the run's state numbers.
struct TableCounts {
  explicit TableCounts(std::size_t window) : counts(window), lags(window + 1, false) {}
  TransitionCounts counts;  // the pairs of the lags up to the window and the runs of three
  std::vector<bool> lags;   // lags[k]: some table gave k-step counts
  bool triples = false;     // some table gave runs of three
};

// Adds the table's counts into `into`; lags beyond its window are left out.
// Throws InputError at the line of the first fault ("line 4: ...").
void addCountTable(std::string_view text, StateLabels& labels, TableCounts& into);

}  // namespace lagfit
