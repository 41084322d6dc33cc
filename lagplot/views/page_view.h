// The whole table as one page for a browser: one self-contained HTML file,
// its script and styles inline and its values packed inside it
// (page_data.h), which needs no network and works from file://. On it a
// reader picks a row or a pair and sees p(i,j) over the lags, with the
// observed frequencies and the limits where there are any, zooms and pans
// the lags, moves a slider with the heat map of its lag beside, and
// switches the value scale between unit, shared and free, as the grid
// defines them (view_choices.h).
#pragma once

#include <string>

#include "lagplot/chain/chain_limits.h"
#include "lagplot/reading/lag_table.h"
#include "lagplot/views/view_choices.h"

namespace lagplot {

struct PageChoices {
  GridScale scale = GridScale::FREE;  // the scale the page opens with
  LagRange lags;                      // the lags it opens on
  std::string tableName;              // as the messages name it
  // Frequencies shown as dots, the same states, lags from 0 up; none when
  // null.
  const LagTable* observed = nullptr;
  std::string observedName;
  const StateNames* names = nullptr;
  // The limits of the chain; none when null, and withoutLimits says why.
  const ChainLimits* limits = nullptr;
  std::string withoutLimits;
};

void writePage(const LagTable& table, const PageChoices& choices, std::string& out);

}  // namespace lagplot
