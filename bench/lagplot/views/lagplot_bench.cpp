// lagplot's costs beside the cost of reading its table: the grid of a
// 12-state table over 1000 lags, the heat map of an 80-state table and the
// page of each, read and drawn, against reading the same table alone. The drawings are
// meant to cost no more than one more reading (a ratio of at most 2).
// The tables are made in memory in lagtable's layout: chains of random rows
// (12 and 80 states), which settle within a few lags, and a slowly mixing
// 12-state chain whose curves change over all 1000 lags, the most a grid
// has to draw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lagplot/reading/table_reader.h"
#include "lagplot/views/page_view.h"
#include "lagplot/views/views.h"

namespace {

constexpr int LAGS = 1000;

using Matrix = std::vector<double>;  // row by row

// The text lagtable writes for a table of the powers of a chain whose values
// all lie in [0, 1].
std::string tableText(const Matrix& step, int states) {
  const auto n = static_cast<std::size_t>(states);
  std::string text = "  h";
  for (int i = 1; i <= states; ++i) {
    for (int j = 1; j <= states; ++j) {
      text += std::string(" p(") + (i < 10 ? static_cast<char>('0' + i) : '*') + ',' +
              (j < 10 ? static_cast<char>('0' + j) : '*') + ')';
    }
  }
  text += "\r\n";
  Matrix power(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) power[i * n + i] = 1.0;
  for (int lag = 0; lag <= LAGS; ++lag) {
    const std::string number = std::to_string(lag);
    text += lag >= 1000 ? std::string(" ***") : std::string(4 - number.size(), ' ') + number;
    for (const double value : power) {
      const auto units = std::llround(value * 10000.0);
      const std::string digits = std::to_string(10000 + units % 10000).substr(1);
      text += units >= 10000 ? " 1.0000" : "  ." + digits;
    }
    text += "\r\n";
    Matrix next(n * n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t j = 0; j < n; ++j) next[i * n + j] += power[i * n + k] * step[k * n + j];
      }
    }
    power = next;
  }
  return text;
}

const std::string& slowTwelveStates() {
  static const std::string text = [] {
    constexpr int STATES = 12;
    Matrix step(STATES * STATES, 0.0);
    for (int i = 0; i < STATES; ++i) {
      const auto at = [&](int row, int column) -> double& {
        return step[static_cast<std::size_t>(row * STATES + column)];
      };
      at(i, i) += 0.9;
      at(i, std::max(i - 1, 0)) += 0.05;
      at(i, std::min(i + 1, STATES - 1)) += 0.05;
    }
    return tableText(step, STATES);
  }();
  return text;
}

// A chain of random rows, like bench/write_workload.py writes: it settles
// within a few lags, and its curves are flat from there on.
std::string randomChain(int states) {
  std::mt19937 generator(1);
  std::uniform_real_distribution<double> weight(0.001, 1.0);
  const auto n = static_cast<std::size_t>(states);
  Matrix step(n * n);
  for (std::size_t i = 0; i < n; ++i) {
    double total = 0;
    for (std::size_t j = 0; j < n; ++j) total += step[i * n + j] = weight(generator);
    for (std::size_t j = 0; j < n; ++j) step[i * n + j] /= total;
  }
  return tableText(step, states);
}

const std::string& randomTwelveStates() {
  static const std::string text = randomChain(12);
  return text;
}

const std::string& randomEightyStates() {
  static const std::string text = randomChain(80);
  return text;
}

std::vector<int> allStates(int count) {
  std::vector<int> states;
  for (int state = 1; state <= count; ++state) states.push_back(state);
  return states;
}

void read(benchmark::State& state, const std::string& text) {
  for (auto _ : state) benchmark::DoNotOptimize(lagplot::readTable(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void grid(benchmark::State& state, const std::string& text) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto table = lagplot::readTable(text);
    std::string svg;
    lagplot::drawGrid(table, allStates(table.stateCount), {0, table.lastLag()}, {}, svg);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}

void BM_ReadTwelveStatesSlow(benchmark::State& state) { read(state, slowTwelveStates()); }
void BM_GridOfTwelveStatesSlow(benchmark::State& state) { grid(state, slowTwelveStates()); }
void BM_ReadTwelveStatesRandom(benchmark::State& state) { read(state, randomTwelveStates()); }
void BM_GridOfTwelveStatesRandom(benchmark::State& state) { grid(state, randomTwelveStates()); }

void BM_ReadEightyStates(benchmark::State& state) { read(state, randomEightyStates()); }

void BM_HeatmapOfEightyStates(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto table = lagplot::readTable(randomEightyStates());
    std::string svg;
    lagplot::drawHeatmap(table, allStates(table.stateCount), table.lastLag(), {}, lagplot::StateNames{}, svg);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["svg_bytes"] = static_cast<double>(bytes);
}

// The page of the whole table, read and written (without the limits, which
// are lagcheck's analyses).
void page(benchmark::State& state, const std::string& text) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto table = lagplot::readTable(text);
    lagplot::PageChoices choices;
    choices.lags = {0, table.lastLag()};
    std::string html;
    lagplot::writePage(table, choices, html);
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
}

void BM_PageOfEightyStates(benchmark::State& state) { page(state, randomEightyStates()); }
void BM_PageOfTwelveStatesSlow(benchmark::State& state) { page(state, slowTwelveStates()); }

BENCHMARK(BM_ReadTwelveStatesSlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOfTwelveStatesSlow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTwelveStatesRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOfTwelveStatesRandom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEightyStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeatmapOfEightyStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOfEightyStates)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageOfTwelveStatesSlow)->Unit(benchmark::kMillisecond);

}  // namespace
