// Units drawn in order and ahead (unit_drawing.h).
#include "lagsim/generation/unit_drawing.h"

#include <algorithm>

#include "lagsim/generation/draw_streams.h"
#include "lagsim/generation/path_drawing.h"

namespace lagsim {

// Draws units of a run in two ways that give the same text. In order, a unit starts from the state
// before it and writes straight to the output. Ahead, that state is unknown, so a path is followed
// from every candidate until all stand on one state; from there one path serves them all and its
// text is kept. Later the true candidate picks which beginning to write before that text. The
// tables and labels are held by pointer and must outlive this object.
ChainDraws::ChainDraws(const SamplingTables& rowTables, const SamplingTables& startTable, const LabelLines& labelLines,
                       const std::vector<std::uint8_t>& reached, std::uint64_t seedOfRun, const RunShape& runShape)
    : rows(&rowTables),
      start(&startTable),
      labels(&labelLines),
      candidates(reached),
      candidateIndex(rowTables.outcomeCount(), NO_CANDIDATE),
      seed(seedOfRun),
      shape(runShape) {
  // The inverse of candidates: with candidates 0, 2 and 3, state 2 maps to index 1 and state 1
  // stays NO_CANDIDATE.
  for (std::size_t at = 0; at < candidates.size(); ++at) candidateIndex[candidates[at]] = static_cast<std::uint8_t>(at);
}

namespace {

// Writes the lines of the states, draws first to first + count - 1 of the
// sequence, that are past the burn-in, with the blank line before the
// first line of every sequence but the first.
void writeDraws(LineWriter& writer, const RunShape& shape, std::uint64_t sequence, std::uint64_t first,
                const std::uint8_t* states, std::size_t count) {
  std::size_t skipped = 0;
  if (shape.burnIn > first) skipped = static_cast<std::size_t>(std::min<std::uint64_t>(count, shape.burnIn - first));
  // Also returns for a count of 0, which keeps an empty beginning from writing a blank line that
  // the rest of the unit writes again.
  if (skipped == count) return;
  // True only for the piece that holds the sequence's first written draw; later pieces start past
  // the burn-in.
  if (first + skipped == shape.burnIn && sequence > 0) writer.blankLine();
  writer.lines(states + skipped, count - skipped);
}

}  // namespace

std::uint8_t drawUnit(const ChainDraws& chain, const WorkUnit& unit, std::uint8_t before, std::uint8_t* states,
                      LineWriter& writer) {
  const RunShape& shape = chain.shape;
  std::uint8_t last = before;
  for (std::uint64_t sequence = unit.firstSequence; sequence < unit.firstSequence + unit.sequenceCount; ++sequence) {
    numeric::RandomNumbers random = blockStream(chain.seed, sequence, unit.block());
    std::size_t drawn = 0;
    if (!unit.continuesSequence()) {
      last = chain.start->pick(0, random.next());
      states[0] = last;
      drawn = 1;
    }
    // Only the last of a unit's draws that are all burn-in is kept.
    if (unit.firstDraw + unit.drawCount <= shape.burnIn) {
      // Still takes one random number a draw, so the last state is the one drawPath would reach.
      last = advancePath(*chain.rows, last, random, unit.drawCount - drawn);
      continue;
    }
    last = drawPath(*chain.rows, last, random, states + drawn, unit.drawCount - drawn);
    writeDraws(writer, shape, sequence, unit.firstDraw, states, unit.drawCount);
  }
  return last;
}

DrawnUnit::DrawnUnit(const ChainDraws& chain)
    : beginnings(chain.candidates.size() * AHEAD_LIMIT),
      pathStates(chain.candidates.size()),
      states(BLOCK_DRAWS),
      text(*chain.labels, LineWriter::textRoom(*chain.labels, BLOCK_DRAWS, BLOCK_DRAWS)) {}

void drawUnitAhead(const ChainDraws& chain, const WorkUnit& unit, DrawnUnit& drawnUnit) {
  drawnUnit.text.clear();
  drawnUnit.commonFrom = 0;
  if (!unit.continuesSequence()) {
    // The 0 for the state before is not used, as such a unit picks its first state from the start
    // table.
    drawnUnit.last = drawUnit(chain, unit, 0, drawnUnit.states.data(), drawnUnit.text);
    drawnUnit.drawn = true;
    return;
  }
  drawnUnit.drawn = false;
  const std::size_t paths = chain.candidates.size();
  std::uint8_t* const beginnings = drawnUnit.beginnings.data();
  std::vector<std::uint8_t>& states = drawnUnit.states;
  numeric::RandomNumbers random = blockStream(chain.seed, unit.firstSequence, unit.block());
  const std::size_t limit = std::min(AHEAD_LIMIT, unit.drawCount);
  // Path c starts from candidate c and stands, after draw `at`, on
  // current[c], kept at beginnings[c * AHEAD_LIMIT + at].
  std::vector<std::uint8_t>& current = drawnUnit.pathStates;
  std::copy(chain.candidates.begin(), chain.candidates.end(), current.begin());
  for (std::size_t at = 0; at < limit; ++at) {
    const std::uint64_t draw = random.next();
    bool met = true;
    for (std::size_t path = 0; path < paths; ++path) {
      // Every path takes the same draw, so paths that meet stay together from then on, and one
      // path can stand for all.
      current[path] = chain.rows->pick(current[path], draw);
      beginnings[path * AHEAD_LIMIT + at] = current[path];
      met = met && current[path] == current[0];
    }
    // If the paths never meet within the limit, drawn stays false and the unit has to be drawn in
    // order.
    if (!met) continue;
    // Paths meeting at draw 5 leave draws 0 to 4 to the beginnings and put draw 5 onward in the
    // shared text.
    drawnUnit.commonFrom = at;
    states[at] = current[0];
    const std::size_t rest = unit.drawCount - at - 1;
    // The generator has given at + 1 numbers, so it goes on with just those that drawUnit would
    // use.
    drawnUnit.last = drawPath(*chain.rows, current[0], random, states.data() + at + 1, rest);
    writeDraws(drawnUnit.text, chain.shape, unit.firstSequence, unit.firstDraw + at, states.data() + at,
               unit.drawCount - at);
    drawnUnit.drawn = true;
    return;
  }
}

void writeBeginning(const ChainDraws& chain, const WorkUnit& unit, const DrawnUnit& drawnUnit, std::uint8_t candidate,
                    LineWriter& writer) {
  // The candidate is an index into candidates, not a state, and these lines must be written before
  // the unit's text.
  writeDraws(writer, chain.shape, unit.firstSequence, unit.firstDraw,
             drawnUnit.beginnings.data() + std::size_t{candidate} * AHEAD_LIMIT, drawnUnit.commonFrom);
}

}  // namespace lagsim
