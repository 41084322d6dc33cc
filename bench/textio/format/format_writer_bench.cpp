// One whole write statement of the row format for 80 states: 6,401 items
// collected (one by one, or the matrix as one item call), the format compiled
// and run, the fields edited and placed, and the 44,804-character record
// written (to the null device) in 1024-byte blocks.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "runtime/start_up.h"
#include "runtime/units.h"
#include "textio/format/format_writer_testing.h"

namespace {

// Not unit 5: that one is served by standard input, which may be the null device too.
constexpr int OUTPUT_UNIT = 7;
constexpr char ROW_FORMAT[] = "(X,I3,^(F7.4),X)";
constexpr char HEADER_FORMAT[] = "(X,' h ',^('p(',I1,',',I1,')',X))";

void rowStatement(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> probability(0.0, 1.0);
  std::vector<double> values(static_cast<std::size_t>(n * n));
  for (double& value : values) value = probability(random);
  runtime::prepareRunTime();
  runtime::openUnit(OUTPUT_UNIT, "/dev/null", "UNKNOWN");
  for (auto _ : state) {
    textio::beginFormattedWrite(OUTPUT_UNIT, ROW_FORMAT);
    textio::supplyRepeatCount(n * n);
    textio::writeInteger(500);
    for (double value : values) {
      textio::supplyRepeatCount(n * n);
      textio::writeReal(value);
    }
    textio::endWrite();
  }
  runtime::closeUnit(OUTPUT_UNIT);
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetBytesProcessed(state.iterations() * (4 + 7 * n * n + 2));
}
BENCHMARK(rowStatement)->Arg(80)->Arg(2);

// The same record with the probabilities given as the matrix, row by row.
void rowStatementOfAMatrix(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> probability(0.0, 1.0);
  std::vector<double> matrix(static_cast<std::size_t>(80 * n));
  for (double& value : matrix) value = probability(random);
  runtime::prepareRunTime();
  runtime::openUnit(OUTPUT_UNIT, "/dev/null", "UNKNOWN");
  for (auto _ : state) {
    textio::beginFormattedWrite(OUTPUT_UNIT, ROW_FORMAT);
    textio::supplyRepeatCount(n * n);
    textio::writeInteger(500);
    textio::writeMatrixRows(matrix.data(), 80, n);
    textio::endWrite();
  }
  runtime::closeUnit(OUTPUT_UNIT);
  state.SetItemsProcessed(state.iterations() * n * n);
  state.SetBytesProcessed(state.iterations() * (4 + 7 * n * n + 2));
}
BENCHMARK(rowStatementOfAMatrix)->Arg(80)->Arg(2);

void headerStatement(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  runtime::prepareRunTime();
  runtime::openUnit(OUTPUT_UNIT, "/dev/null", "UNKNOWN");
  for (auto _ : state) {
    textio::beginFormattedWrite(OUTPUT_UNIT, HEADER_FORMAT);
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) {
        textio::supplyRepeatCount(n * n);
        textio::writeInteger(i);
        textio::supplyRepeatCount(n * n);
        textio::writeInteger(j);
      }
    }
    textio::endWrite();
  }
  runtime::closeUnit(OUTPUT_UNIT);
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(headerStatement)->Arg(80);

}  // namespace
