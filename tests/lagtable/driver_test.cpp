// Whole runs in-process at several processor counts, and with threads that
// cannot be started: the same files, the same output and the same report,
// whatever threads the run used.
#include "lagtable/driver.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "tests/support/fake_platform.h"
#include "tests/support/scratch_directory.h"

namespace {

using testsupport::FakePlatform;
using testsupport::readFile;
using testsupport::ScratchDirectory;
using testsupport::writeFile;

// A seeded row-stochastic matrix as TPM.TXT, the counts on the first line.
std::string transitionInput(int states, int lags, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string text = std::to_string(states) + " " + std::to_string(lags) + "\n";
  for (int i = 0; i < states; ++i) {
    std::vector<double> weights(static_cast<std::size_t>(states));
    double total = 0.0;
    for (double& weight : weights) total += weight = static_cast<double>(random() % 1000000 + 1);
    for (const double weight : weights) text += std::to_string(weight / total) + " ";
    text += "\n";
  }
  return text;
}

struct Configuration {
  std::int32_t processors;
  std::optional<int> threadStartsAllowed;
  int threadsStarted;  // at 80 states and 100 lags
};

struct Outcome {
  std::optional<int> status;
  std::string standardOutput;
  std::string standardError;
  std::optional<std::string> output;  // Dravolin.TXT, none when absent
  int threadsStarted;
};

Outcome runWith(const std::string& input, const Configuration& configuration) {
  ScratchDirectory directory;
  writeFile(directory.path() / "TPM.TXT", input);
  FakePlatform platform;
  platform.processors = configuration.processors;
  platform.threadStartsAllowed = configuration.threadStartsAllowed;
  const auto status = testsupport::runInRunTime(platform, [] { lagtable::runDriver(); });
  const auto output = directory.path() / "Dravolin.TXT";
  return {status, platform.standardOutput, platform.standardError,
          std::filesystem::exists(output) ? std::optional(readFile(output)) : std::nullopt, platform.threadsStarted};
}

// The products of 80 states take a thread for each band of sixteen rows, up
// to the processors, and the records one more that edits their fields ahead.
const Configuration CONFIGURATIONS[] = {
    {2, std::nullopt, 2}, {3, std::nullopt, 3}, {16, std::nullopt, 5}, {16, 0, 0}, {16, 2, 2}, {16, 4, 4},
};

void expectSameRun(const Outcome& expected, const Outcome& actual, const std::string& label) {
  EXPECT_EQ(actual.status, expected.status) << label;
  EXPECT_EQ(actual.standardOutput, expected.standardOutput) << label;
  EXPECT_EQ(actual.standardError, expected.standardError) << label;
  EXPECT_TRUE(actual.output == expected.output) << label;
}

std::string labelOf(const Configuration& configuration) {
  return std::to_string(configuration.processors) + " processors, " +
         (configuration.threadStartsAllowed ? std::to_string(*configuration.threadStartsAllowed) : "any") +
         " thread starts";
}

// A table large enough for threads: one processor starts none, more start
// some, and refused starts leave the work to the threads there are.
TEST(Driver, SameFilesAtEveryProcessorCount) {
  const std::string input = transitionInput(80, 100, 5U);
  const Outcome single = runWith(input, {1, std::nullopt, 0});
  ASSERT_EQ(single.status, 0);
  ASSERT_TRUE(single.output.has_value());
  EXPECT_EQ(single.threadsStarted, 0);
  EXPECT_EQ(single.output->size(), 3 + 7 * 6400 + 2 + 101 * (4 + 7 * 6400 + 2));
  for (const Configuration& configuration : CONFIGURATIONS) {
    const Outcome threaded = runWith(input, configuration);
    expectSameRun(single, threaded, labelOf(configuration));
    EXPECT_EQ(threaded.threadsStarted, configuration.threadsStarted) << labelOf(configuration);
  }
}

// The bundled example: no thread is worth starting, however many processors.
TEST(Driver, SmallTablesStartNoThread) {
  const Outcome outcome = runWith("2 2\n0.9 0.1\n0.5 0.5\n", {16, std::nullopt, 0});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.threadsStarted, 0);
  EXPECT_EQ(outcome.output,
            "  h p(1,1) p(1,2) p(2,1) p(2,2)\r\n   0 1.0000  .0000  .0000 1.0000\r\n"
            "   1  .9000  .1000  .5000  .5000\r\n   2  .8600  .1400  .7000  .3000\r\n");
}

// Powers that overflow in one row a lag before the others end the run with the
// same report at every processor count, before the output file exists.
TEST(Driver, OverflowEndsTheRunAtEveryProcessorCount) {
  std::string input = transitionInput(80, 100, 6U);
  // Row 61 is replaced by large values: its sums overflow at lag 3, those of
  // the other rows at lag 4.
  std::size_t rowStart = 0;
  for (int line = 0; line < 61; ++line) rowStart = input.find('\n', rowStart) + 1;
  const std::size_t rowEnd = input.find('\n', rowStart);
  std::string largeRow;
  for (int j = 0; j < 80; ++j) largeRow += "1E150 ";
  input.replace(rowStart, rowEnd - rowStart, largeRow);
  const Outcome single = runWith(input, {1, std::nullopt, 0});
  EXPECT_EQ(single.status, 1);
  EXPECT_EQ(single.standardError, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
  EXPECT_FALSE(single.output.has_value());
  for (const Configuration& configuration : CONFIGURATIONS) {
    expectSameRun(single, runWith(input, configuration), labelOf(configuration));
  }
}

}  // namespace
