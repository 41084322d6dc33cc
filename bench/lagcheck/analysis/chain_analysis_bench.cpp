// The cost of lagcheck's analyses at the largest order, 80 states, beside
// the cost of lagtable's whole run on the same file. The analyses (classes,
// pi, each state's kind, absorption, passage and recurrence times, limit
// rows, hitting probabilities, and for an irreducible chain its summary
// numbers with all its eigenvalues) are meant to take less time than that
// run even at NLAG = 1, the cheapest run lagtable makes of an 80-state
// file; apart, the eigenvalues alone, a committor, and the first-passage
// table of 1000 lags with its file's text. The files are made here: a
// dense random chain (one closed class, 80 passage-time systems of order
// 79), a gambler's ruin over 80 stakes (78 transient states), and a chain
// of two nearly separate halves.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/analysis/eigenvalues.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/report/first_passage_file.h"

namespace {

constexpr int STATES = 80;

std::string numberText(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// A TPM.TXT of the chain whose row i the function gives, with NLAG = lags.
template <typename RowOf>
std::string fileText(int lags, RowOf rowOf) {
  std::string text = std::to_string(STATES) + " " + std::to_string(lags) + "\n";
  for (int i = 0; i < STATES; ++i) {
    const std::vector<double> row = rowOf(i);
    for (int j = 0; j < STATES; ++j)
      text += numberText(row[static_cast<std::size_t>(j)]) + (j + 1 < STATES ? " " : "\n");
  }
  return text;
}

std::string chainFile(int chain, int lags) {
  std::mt19937_64 random(12345U);
  switch (chain) {
    case 0:
      return fileText(lags, [&](int) {
        std::vector<double> row(STATES);
        double sum = 0.0;
        for (double& value : row) sum += value = static_cast<double>(random() >> 11U);
        for (double& value : row) value /= sum;
        return row;
      });
    case 1:
      return fileText(lags, [](int i) {
        std::vector<double> row(STATES, 0.0);
        if (i == 0 || i == STATES - 1) {
          row[static_cast<std::size_t>(i)] = 1.0;
        } else {
          row[static_cast<std::size_t>(i + 1)] = 0.4375;
          row[static_cast<std::size_t>(i - 1)] = 0.5625;
        }
        return row;
      });
    default:
      return fileText(lags, [](int i) {
        constexpr double COUPLING = 0x1p-30;
        std::vector<double> row(STATES, 0.0);
        const int half = i < STATES / 2 ? 0 : STATES / 2;
        for (int j = half; j < half + STATES / 2; ++j) row[static_cast<std::size_t>(j)] = 2.0 / STATES;
        row[static_cast<std::size_t>(i)] -= COUPLING;
        row[static_cast<std::size_t>((i + STATES / 2) % STATES)] += COUPLING;
        return row;
      });
  }
}

const char* const CHAIN_NAMES[] = {"dense", "gamblers_ruin", "nearly_decomposable"};

// A scratch folder holding the chain's TPM.TXT, removed at the end.
class ScratchFile {
 public:
  ScratchFile(int chain, int lags)
      : folder_(std::filesystem::temp_directory_path() /
                ("lagcheck-bench-" + std::to_string(chain) + "-" + std::to_string(lags))) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "TPM.TXT", std::ios::binary) << chainFile(chain, lags);
  }
  ~ScratchFile() { std::filesystem::remove_all(folder_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

void analyses(benchmark::State& state) {
  const ScratchFile file(static_cast<int>(state.range(0)), 1);
  const lagcheck::FileReading reading = lagcheck::readAsLagtable((file.folder() / "TPM.TXT").string());
  for (auto _ : state) {
    const lagcheck::ChainAnalysis analysis = lagcheck::analyseChain(reading.matrix, 0, {});
    benchmark::DoNotOptimize(analysis.limits.entries.data());
  }
  state.SetLabel(CHAIN_NAMES[state.range(0)]);
}
BENCHMARK(analyses)->ArgName("chain")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void eigenvalues(benchmark::State& state) {
  const ScratchFile file(static_cast<int>(state.range(0)), 1);
  const lagcheck::FileReading reading = lagcheck::readAsLagtable((file.folder() / "TPM.TXT").string());
  for (auto _ : state) benchmark::DoNotOptimize(lagcheck::eigenvaluesOf(reading.matrix));
  state.SetLabel(CHAIN_NAMES[state.range(0)]);
}
BENCHMARK(eigenvalues)->ArgName("chain")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// From the first state to the last: a system of the 78 states between.
void committor(benchmark::State& state) {
  const ScratchFile file(static_cast<int>(state.range(0)), 1);
  const lagcheck::FileReading reading = lagcheck::readAsLagtable((file.folder() / "TPM.TXT").string());
  const lagcheck::CommittorSets sets{{0}, {STATES - 1}};
  for (auto _ : state) benchmark::DoNotOptimize(lagcheck::committorOf(reading.matrix, sets));
  state.SetLabel(CHAIN_NAMES[state.range(0)]);
}
BENCHMARK(committor)->ArgName("chain")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The first-passage table of 1000 lags, formed and written as text.
void firstPassageTable(benchmark::State& state) {
  const ScratchFile file(0, 1000);
  const lagcheck::FileReading reading = lagcheck::readAsLagtable((file.folder() / "TPM.TXT").string());
  for (auto _ : state) {
    std::size_t bytes = 0;
    lagcheck::writeFirstPassageTable(reading.matrix, reading.lagCount,
                                     [&bytes](std::string_view record) { bytes += record.size(); });
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(firstPassageTable)->Unit(benchmark::kMillisecond);

// lagtable itself, as a process, in the folder of the file.
void lagtableRun(benchmark::State& state) {
  const ScratchFile file(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::string command = "cd \"" + file.folder().string() + "\" && \"" LAGTABLE_BINARY "\" >/dev/null 2>&1";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
  state.SetLabel(CHAIN_NAMES[state.range(0)]);
}
BENCHMARK(lagtableRun)
    ->ArgNames({"chain", "lags"})
    ->ArgsProduct({{0, 1, 2}, {1, 10}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
