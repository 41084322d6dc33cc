// The counts of an input as --save-counts writes them and --counts reads
// them back, so that the counts of shards of an input, made apart, merge
// into exactly those of one pass over it. A plain text of lines, each a
// keyword and its values, with a version on the first line and "end" on
// the last, so that a file of a later version or one cut short is refused
// rather than misread:
//
//   lagfit-counts 1
//   states 2
//   state 1 = sun                      the state map's lines (cli/state_map.h)
//   state 2 = rain
//   lags 3                             the largest lag of the pairs
//   observations 1096
//   missing-values 0
//   byte-order-mark no
//   visits 700 396                     the observations of each state
//   pair 1 1 : 500 190                 lag k, state i: n_k(i,j) for each j;
//                                      rows of zeros are left out
//   triple 1 2 : 80 110                states h, i: n(h,i,j) for each j
//   stretch 1 7 3                      first state, length, times: the
//                                      stretches inside the input
//   sequences 4                        the sequences inside the input
//   first-stretch ended 17 : 1 2 2     the stretch the start cuts: "open",
//                                      or "ended" and its length; then its
//                                      first observations, up to the lags
//   last-stretch 2 45 : 1 2 2          the stretch open at the end: first
//                                      state, length and last observations,
//                                      or "none"
//   first-sequence ended observed      "open", or "ended" and whether it
//                                      held an observation ("empty")
//   last-sequence observed             the sequence open at the end
//   first-by-value "w1"                with --by: the column's value at
//   last-by-value "w9"                 the start and at the end
//   end
//
// States are numbered from 1 as in the report; an input's stretches and
// sequences are those that its edges do not cut (part_edges.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lagfit/estimation/counting_pass.h"

namespace lagfit {

inline constexpr std::string_view SAVED_COUNTS_MAGIC = "lagfit-counts";
inline constexpr int SAVED_COUNTS_VERSION = 1;

struct SavedCounts {
  std::vector<std::string> labels;        // by the part's state numbers
  std::vector<std::uint64_t> labelLines;  // the line of each state's name
  CountedInput counted;
};

// labels: the names of the part's states 0 to statesUsed - 1.
std::string savedCountsText(const std::vector<std::string>& labels, const CountedInput& counted);

// Whether the text begins as saved counts do.
bool looksLikeSavedCounts(std::string_view text);

// Throws InputError at the line of the first fault ("line 7: ...").
SavedCounts readSavedCounts(std::string_view text);

}  // namespace lagfit
