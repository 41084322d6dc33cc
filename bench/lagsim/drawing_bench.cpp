// lagsim's step and what surrounds it, for a chain of 10 random dense rows:
// the step alone (drawPath into a block of states), the lines of a block
// (writeLines), a block drawn ahead from every state, and a whole run of
// one long sequence into memory on 1 and on 15 threads. Items are steps.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "lagsim/generation/draw_streams.h"
#include "lagsim/generation/parallel_drawing.h"
#include "lagsim/generation/path_drawing.h"
#include "lagsim/generation/unit_drawing.h"
#include "lagsim/output/label_lines.h"
#include "lagsim/sampling/quantised_weights.h"
#include "lagsim/sampling/sampling_tables.h"

namespace {

// Times the drawing of random paths and the writing of their lines on a chain that is the same in
// each benchmark, because its weights come from a fixed seed. Each benchmark builds its Chain
// before the timing loop, and the block and run benchmarks then build a ChainDraws from its parts,
// so table building is not counted. Rates are in states: a block counts BLOCK_DRAWS items, the
// whole run shape.length.
constexpr std::size_t STATES = 10;

// The generator is seeded with a constant, so every call returns the same rows. The weights of a
// row are passed on as drawn, without being divided by their sum.
std::vector<std::vector<std::uint64_t>> randomRows() {
  std::mt19937_64 random(10);
  std::uniform_real_distribution<double> weight(0.0, 1.0);
  std::vector<std::vector<std::uint64_t>> rows;
  for (std::size_t row = 0; row < STATES; ++row) {
    std::vector<double> chances(STATES);
    for (double& chance : chances) chance = weight(random);
    rows.push_back(lagsim::quantisedWeights(chances));
  }
  return rows;
}

struct Chain {
  lagsim::SamplingTables rows{randomRows()};
  lagsim::SamplingTables start{{lagsim::quantisedWeights(std::vector<double>(STATES, 0.1))}};
  lagsim::LabelLines labels = lagsim::LabelLines::numbered(STATES);
  // The state numbers are written out by hand, so this list must change together with STATES; the
  // other members follow the constant.
  std::vector<std::uint8_t> every{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
};

void step(benchmark::State& state) {
  const Chain chain;
  numeric::RandomNumbers random = lagsim::blockStream(1, 0, 0);
  std::vector<std::uint8_t> states(lagsim::BLOCK_DRAWS);
  std::uint8_t last = 0;
  for (auto _ : state) {
    // The returned state goes back in as the next call's starting state, so the iterations form
    // one continuing path.
    last = lagsim::drawPath(chain.rows, last, random, states.data(), states.size());
    benchmark::DoNotOptimize(states.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lagsim::BLOCK_DRAWS));
}
BENCHMARK(step);

void linesOfABlock(benchmark::State& state) {
  const Chain chain;
  numeric::RandomNumbers random = lagsim::blockStream(1, 0, 0);
  std::vector<std::uint8_t> states(lagsim::BLOCK_DRAWS);
  lagsim::drawPath(chain.rows, 0, random, states.data(), states.size());
  // writeLines gets only a pointer, so the buffer must have its full size beforehand.
  std::string text(lagsim::LineWriter::textRoom(chain.labels, states.size(), 0), '\0');
  for (auto _ : state) {
    benchmark::DoNotOptimize(chain.labels.writeLines(states.data(), states.size(), text.data()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lagsim::BLOCK_DRAWS));
}
BENCHMARK(linesOfABlock);

void blockDrawnAhead(benchmark::State& state) {
  const Chain chain;
  const lagsim::RunShape shape{1, 100 * lagsim::BLOCK_DRAWS, 0};
  const lagsim::ChainDraws draws(chain.rows, chain.start, chain.labels, chain.every, 1, shape);
  const lagsim::RunPlan plan(shape);
  lagsim::DrawnUnit unit(draws);
  std::uint64_t index = 1;
  for (auto _ : state) {
    lagsim::drawUnitAhead(draws, plan.unit(index), unit);
    // Cycles through 1 to 99: 98 gives 99, and 99 gives 0 + 1 = 1, so unit 0 is not timed.
    index = index % 99 + 1;
    benchmark::DoNotOptimize(unit.text.text().data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lagsim::BLOCK_DRAWS));
}
BENCHMARK(blockDrawnAhead);

void wholeRunInMemory(benchmark::State& state) {
  const Chain chain;
  const lagsim::RunShape shape{1, 200'000'000, 0};
  const lagsim::ChainDraws draws(chain.rows, chain.start, chain.labels, chain.every, 1, shape);
  std::size_t bytes = 0;
  // The sink only adds up lengths, so no output cost enters the time.
  const lagsim::TextSink sink = [&](std::string_view text) { bytes += text.size(); };
  for (auto _ : state) lagsim::drawRun(draws, static_cast<std::size_t>(state.range(0)), sink);
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * shape.length));
}
// Wall time is needed for the 15-thread case, since the calling thread's CPU time would miss work
// done on other threads.
BENCHMARK(wholeRunInMemory)->Arg(1)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
