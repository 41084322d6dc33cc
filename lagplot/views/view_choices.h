// What the command line chooses about a view beyond its states: the lags it
// covers, the value scale of the grid's panels and the phases its
// curves are drawn in, the observed frequencies drawn over them, and the
// range of the heat map's colours; and the names of the states.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lagplot/reading/lag_table.h"

namespace lagplot {

// The lags first to last, both included.
struct LagRange {
  int first = 0;
  int last = 0;
};

enum class GridScale {
  UNIT,    // 0 to 1 in every panel, widened to whole ticks where a value falls outside
  SHARED,  // one range, from the lowest to the highest value drawn, for every panel
  FREE,    // each panel from the lowest to the highest of its own values
};

struct StateNames;

struct GridChoices {
  GridScale scale = GridScale::FREE;
  // The lags of each phase first + r, first + r + period, ... (r from 0 to
  // period - 1) as a curve of their own, from 1 up.
  int period = 1;
  // Frequencies drawn as points over the curves, the same states, lags from
  // 0 up; none when null.
  const LagTable* observed = nullptr;
  // The states' names in the panels' titles; numbers when null.
  const StateNames* names = nullptr;
  // The matrix the period was found in, for the notes ("TPM.TXT"); empty
  // when the period was asked for.
  std::string periodSource;
};

enum class ColourRangeKind {
  AUTO,   // from the lowest to the highest value of the lag
  UNIT,   // 0 to 1
  GIVEN,  // low to high as asked for
};

struct ColourRange {
  ColourRangeKind kind = ColourRangeKind::AUTO;
  std::int32_t low = 0;  // units, for GIVEN
  std::int32_t high = UNITS_PER_ONE;
};

// The names of the table's states, from a state map (--labels), or none:
// then each state is known by its number.
struct StateNames {
  std::vector<std::string> names;  // names[i] for state i + 1; empty when none were given

  bool given() const { return !names.empty(); }
  // The name of a state counted from 1, or its number.
  std::string of(int state) const {
    return given() ? names[static_cast<std::size_t>(state - 1)] : std::to_string(state);
  }
  // The same as a drawing shows it: a name as the state map writes it, so
  // that one that is not printable UTF-8 is shown quoted, with escapes, and
  // never as bytes that a drawing cannot hold.
  std::string shown(int state) const;
};

}  // namespace lagplot
