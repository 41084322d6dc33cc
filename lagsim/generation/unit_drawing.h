// One unit of a run (run_plan.h) drawn and written as text. A unit that
// starts its sequences, or one whose first state is known, is drawn in
// order. A block that continues a sequence can also be drawn ahead, before
// the state it starts from is known: every state it could start from
// (reached_states.h) takes the block's random numbers together, until all
// their paths stand on the same state. From there on the block is the same
// whatever it starts from, and is drawn and written once; the short
// beginnings are kept for each start, and the one that comes true is
// written once it is known. Every draw is that of draw_streams.h, so a
// block drawn ahead is, byte for byte, the block drawn in order. Paths
// that have not met within AHEAD_LIMIT draws (a periodic chain, or several
// closed classes the sequence may be in) leave the block to be drawn in
// order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lagsim/generation/run_plan.h"
#include "lagsim/output/label_lines.h"
#include "lagsim/output/line_writer.h"
#include "lagsim/sampling/sampling_tables.h"

namespace lagsim {

inline constexpr std::size_t AHEAD_LIMIT = 4096;
inline constexpr std::uint8_t NO_CANDIDATE = 0xFF;

// What every unit of a run draws from.
struct ChainDraws {
  const SamplingTables* rows = nullptr;   // one table per state
  const SamplingTables* start = nullptr;  // one table: the start chances
  const LabelLines* labels = nullptr;
  std::vector<std::uint8_t> candidates;      // the states a block may start from, ascending
  std::vector<std::uint8_t> candidateIndex;  // for each state, its place in candidates, or NO_CANDIDATE
  std::uint64_t seed = 0;
  RunShape shape;

  ChainDraws(const SamplingTables& rowTables, const SamplingTables& startTable, const LabelLines& labelLines,
             const std::vector<std::uint8_t>& reached, std::uint64_t seedOfRun, const RunShape& runShape);
};

// Draws the unit in order and writes it; before is the state before it,
// for a unit that continues a sequence. states has room for a unit's
// draws. Returns the unit's last state.
std::uint8_t drawUnit(const ChainDraws& chain, const WorkUnit& unit, std::uint8_t before, std::uint8_t* states,
                      LineWriter& writer);

// A unit drawn by a helper thread, ahead of the writing: in order when it
// starts its sequences, else ahead of the state it starts from.
struct DrawnUnit {
  bool drawn = false;                    // false: the paths did not meet; the unit is to be drawn in order
  std::size_t commonFrom = 0;            // the first draw of the unit on which every path stands the same
  std::vector<std::uint8_t> beginnings;  // candidate c's draws before commonFrom, from c * AHEAD_LIMIT
  std::vector<std::uint8_t> pathStates;  // where each candidate's path stands while they have not met
  std::vector<std::uint8_t> states;      // the unit's draws from commonFrom on, at their places
  std::uint8_t last = 0;
  LineWriter text;  // the lines of the draws from commonFrom on

  explicit DrawnUnit(const ChainDraws& chain);
};

// Draws a unit that starts its sequences in order, and one that continues
// a sequence ahead, if it can.
void drawUnitAhead(const ChainDraws& chain, const WorkUnit& unit, DrawnUnit& drawnUnit);

// Writes the beginning of a unit drawn ahead, once the state before it is
// known to be that candidate.
void writeBeginning(const ChainDraws& chain, const WorkUnit& unit, const DrawnUnit& drawnUnit, std::uint8_t candidate,
                    LineWriter& writer);

}  // namespace lagsim
