// A run's text is the text of the definition of its draws, a plain walk
// through every draw of every sequence (draw_streams.h), on any number of
// threads: for chains whose paths meet, so that blocks are drawn ahead, and
// for chains whose paths never do; for long sequences, short ones in
// groups, and burn-ins that end inside and at the end of a block. And a
// block drawn ahead is, for every state it may start from, the block drawn
// in order from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lagsim/generation/draw_streams.h"
#include "lagsim/generation/parallel_drawing.h"
#include "lagsim/generation/parallel_drawing_testing.h"
#include "lagsim/generation/unit_drawing.h"
#include "lagsim/output/label_lines.h"
#include "lagsim/sampling/quantised_weights.h"
#include "lagsim/sampling/sampling_tables.h"

namespace lagsim {
namespace {

struct DrawingCase {
  const char* name;
  std::size_t states;
  std::vector<double> matrix;  // row by row
  std::vector<double> start;
  RunShape shape;
};

// The tables and labels a ChainDraws points to.
struct DrawnChain {
  explicit DrawnChain(const DrawingCase& drawing, std::uint64_t seed = 11)
      : rows(rowWeights(drawing)),
        start({quantisedWeights(drawing.start)}),
        labels(LabelLines::numbered(drawing.states)),
        chain(rows, start, labels, reachedOf(drawing), seed, drawing.shape) {}

  static std::vector<std::vector<std::uint64_t>> rowWeights(const DrawingCase& drawing) {
    std::vector<std::vector<std::uint64_t>> weights;
    for (std::size_t row = 0; row < drawing.states; ++row) {
      const auto first = drawing.matrix.begin() + static_cast<std::ptrdiff_t>(row * drawing.states);
      weights.push_back(
          quantisedWeights(std::vector<double>(first, first + static_cast<std::ptrdiff_t>(drawing.states))));
    }
    return weights;
  }
  static std::vector<std::uint8_t> reachedOf(const DrawingCase& drawing) {
    std::vector<std::uint8_t> all;
    for (std::size_t state = 0; state < drawing.states; ++state) all.push_back(static_cast<std::uint8_t>(state));
    return all;
  }

  SamplingTables rows;
  SamplingTables start;
  LabelLines labels;
  ChainDraws chain;
};

// Every draw in turn, each block's stream made where it begins.
std::string walkedText(const DrawnChain& drawn) {
  const RunShape& shape = drawn.chain.shape;
  std::string text;
  for (std::uint64_t sequence = 0; sequence < shape.sequences; ++sequence) {
    if (sequence > 0) text += '\n';
    numeric::RandomNumbers random(0, 0);
    std::uint8_t state = 0;
    for (std::uint64_t draw = 0; draw < shape.drawsPerSequence(); ++draw) {
      if (draw % BLOCK_DRAWS == 0) random = blockStream(drawn.chain.seed, sequence, draw / BLOCK_DRAWS);
      state = draw == 0 ? drawn.start.pick(0, random.next()) : drawn.rows.pick(state, random.next());
      if (draw >= shape.burnIn) text += drawn.labels.line(state);
    }
  }
  return text;
}

std::string runText(const DrawnChain& drawn, std::size_t threads) {
  std::string text;
  drawRun(drawn.chain, threads, [&](std::string_view piece) { text += piece; });
  return text;
}

std::vector<double> denseChain(std::size_t states) {
  std::vector<double> matrix(states * states);
  for (std::size_t row = 0; row < states; ++row) {
    double sum = 0.0;
    for (std::size_t column = 0; column < states; ++column) {
      matrix[row * states + column] = static_cast<double>(1 + (row * 7 + column * 3) % 5);
      sum += matrix[row * states + column];
    }
    for (std::size_t column = 0; column < states; ++column) matrix[row * states + column] /= sum;
  }
  return matrix;
}

const std::vector<DrawingCase>& drawingCases() {
  static const std::vector<double> uniform10(10, 0.1);
  static const std::vector<DrawingCase> cases{
      {"one_long_sequence_burn_in_into_block_1", 10, denseChain(10), uniform10, {1, 300000, 70000}},
      {"short_sequences_in_groups", 10, denseChain(10), uniform10, {5000, 97, 3}},
      {"sequences_of_two_blocks", 10, denseChain(10), uniform10, {5, 70000, 65530}},
      {"burn_in_of_one_block", 10, denseChain(10), uniform10, {4, 1000, BLOCK_DRAWS}},
      // Two phases: paths that start in different phases never meet.
      {"periodic", 4, {0, 0, 0.5, 0.5, 0, 0, 0.3, 0.7, 0.6, 0.4, 0, 0, 0.2, 0.8, 0, 0}, {1, 0, 0, 0}, {2, 200000, 0}},
      // Paths from 1 and 4, both absorbing, never meet.
      {"absorbing", 4, {1, 0, 0, 0, 0.5, 0, 0.5, 0, 0, 0.5, 0, 0.5, 0, 0, 0, 1}, {0, 1, 0, 0}, {3, 140000, 5}},
      // One state, the one a block may start from: its path is met at once.
      {"one_state", 1, {1.0}, {1.0}, {1, 300000, 0}},
  };
  return cases;
}

TEST(Drawing, TheRunIsTheWalkOnAnyNumberOfThreads) {
  for (const DrawingCase& drawing : drawingCases()) {
    const DrawnChain drawn(drawing);
    EXPECT_GT(plannedHelpers(drawn.chain, 8), 0U) << drawing.name;
    const std::string walked = walkedText(drawn);
    for (const std::size_t threads : {1, 2, 3, 8}) {
      EXPECT_TRUE(runText(drawn, threads) == walked) << drawing.name << " on " << threads << " threads";
    }
  }
}

TEST(Drawing, ABlockDrawnAheadIsTheBlockDrawnFromEachStart) {
  for (const DrawingCase& drawing : drawingCases()) {
    const DrawnChain drawn(drawing);
    const RunPlan plan(drawing.shape);
    for (std::uint64_t index = 0; index < std::min<std::uint64_t>(plan.unitCount(), 4); ++index) {
      const WorkUnit unit = plan.unit(index);
      if (!unit.continuesSequence()) continue;
      DrawnUnit ahead(drawn.chain);
      drawUnitAhead(drawn.chain, unit, ahead);
      if (!ahead.drawn) continue;
      for (std::size_t candidate = 0; candidate < drawn.chain.candidates.size(); ++candidate) {
        std::vector<std::uint8_t> states(BLOCK_DRAWS);
        LineWriter inOrder(drawn.labels, LineWriter::textRoom(drawn.labels, BLOCK_DRAWS, 1));
        const std::uint8_t last =
            drawUnit(drawn.chain, unit, drawn.chain.candidates[candidate], states.data(), inOrder);
        LineWriter beginning(drawn.labels, LineWriter::textRoom(drawn.labels, BLOCK_DRAWS, 1));
        writeBeginning(drawn.chain, unit, ahead, static_cast<std::uint8_t>(candidate), beginning);
        EXPECT_EQ(std::string(beginning.text()) + std::string(ahead.text.text()), std::string(inOrder.text()))
            << drawing.name << " unit " << index << " from state " << candidate;
        EXPECT_EQ(ahead.last, last) << drawing.name;
      }
    }
  }
}

// The paths of the periodic chain never meet, and those of a dense chain
// meet within a few draws.
TEST(Drawing, WhereThePathsMeet) {
  const RunPlan plan({1, 300000, 0});
  const WorkUnit second = plan.unit(1);
  const DrawnChain periodic(drawingCases()[4]);
  DrawnUnit periodicBlock(periodic.chain);
  drawUnitAhead(periodic.chain, second, periodicBlock);
  EXPECT_FALSE(periodicBlock.drawn);
  const DrawnChain dense(drawingCases()[0]);
  DrawnUnit denseBlock(dense.chain);
  drawUnitAhead(dense.chain, second, denseBlock);
  EXPECT_TRUE(denseBlock.drawn);
  EXPECT_LT(denseBlock.commonFrom, 200U);
}

}  // namespace
}  // namespace lagsim
