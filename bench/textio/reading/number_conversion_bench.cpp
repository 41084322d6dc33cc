// The cost of converting value texts: the probabilities a transition matrix
// usually holds, full-precision and long texts, the exact rounding on its
// own, and integers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "textio/reading/number_conversion.h"
#include "textio/reading/number_conversion_testing.h"

namespace {

const std::vector<std::string>& realTexts() {
  static const std::vector<std::string> texts = {
      "0.123456789012",              // typical probability
      "1E-5",                        // small probability
      "0.5",                         //
      "0.12345678901234567",         // 17 digits, as printed at full precision
      "2.2250738585072011e-308",     // subnormal: exact rounding
      "9007199254740993",            // an exact halfway point: exact rounding
      "0." + std::string(250, '3'),  // long text the leading digits decide
      std::string(120, '1') + "." + std::string(120, '7') + "E-200",
      "1." + std::string(60, '0') + "5E-300",  // long text whose far digits matter
  };
  return texts;
}

void convertRealBenchmark(benchmark::State& state) {
  const std::string& text = realTexts()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(text.size() > 30 ? text.substr(0, 27) + "..." : text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(textio::convertReal(text.data(), text.size()));
  }
}
BENCHMARK(convertRealBenchmark)->DenseRange(0, 8);

void convertRealExactlyBenchmark(benchmark::State& state) {
  const std::string& text = realTexts()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(text.size() > 30 ? text.substr(0, 27) + "..." : text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(textio::convertRealExactly(text.data(), text.size()));
  }
}
BENCHMARK(convertRealExactlyBenchmark)->DenseRange(0, 8);

// A row of 80 probabilities as a matrix row statement converts them.
void convertRealRowBenchmark(benchmark::State& state) {
  std::vector<std::string> row;
  row.reserve(80);
  for (int i = 0; i < 80; ++i) row.push_back("0." + std::to_string(100000 + i * 7919 % 900000));
  for (auto _ : state) {
    for (const std::string& text : row) benchmark::DoNotOptimize(textio::convertReal(text.data(), text.size()));
  }
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(convertRealRowBenchmark);

void convertIntegerBenchmark(benchmark::State& state) {
  static const std::vector<std::string> texts = {"80", "1000", "-2147483648", "16#FFFFFFFF"};
  const std::string& text = texts[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(textio::convertInteger(text.data(), text.size()));
  }
}
BENCHMARK(convertIntegerBenchmark)->DenseRange(0, 3);

}  // namespace
