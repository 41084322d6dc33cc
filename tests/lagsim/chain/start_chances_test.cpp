// The start chances from --start: files of chances, a state by name or
// number, the stationary distribution where there is one, and the values
// that are none of them.
#include "lagsim/chain/start_chances.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/errors.h"
#include "lagsim/chain/start_chances_testing.h"
#include "tests/support/scratch_directory.h"

namespace lagsim {
namespace {

lagcheck::SquareMatrix matrixOf(std::size_t order, std::vector<double> entries) {
  return lagcheck::SquareMatrix{order, std::move(entries)};
}

TEST(StartChances, FilesOfChances) {
  EXPECT_EQ(readStartChances("0.25 0.75\n", "s.txt", 2), (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(readStartChances("  .5,\t0\r\n.5\r\n", "s.txt", 3), (std::vector<double>{0.5, 0.0, 0.5}));
  // Three decimals: the sum may be 1 within 3 x 0.5 x 10^-3.
  EXPECT_EQ(readStartChances("0.333 0.333 0.333", "s.txt", 3), (std::vector<double>{0.333, 0.333, 0.333}));
  EXPECT_EQ(readStartChances("1 0 0", "s.txt", 3), (std::vector<double>{1.0, 0.0, 0.0}));
}

TEST(StartChances, FilesThatAreNotOfTheForm) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"0.5\n0.5\n", "s.txt holds 2 chances, not one for each of the 3 states"},
      {"0.5 0.25\n0.25 0\n", "s.txt:2: more than the 3 chances of the chain's states"},
      {"0.5\nabc 0.5\n", "s.txt:2: 'abc' is not a number"},
      {"0.5 0.5 nan\n", "s.txt:1: 'nan' is not a number"},
      {"0.5 0.5 inf\n", "s.txt:1: 'inf' is not a number"},
      {"1.5 -0.5 0\n", "s.txt:1: the chance of state 2 is -0.5, below 0"},
      {"0.2 0.3\n0.3\n", "s.txt:2: the chances sum to 0.8, not 1 within 0.15"},
      {"0.333333 0.333333 0.333\n", "s.txt:1: the chances sum to 0.99967, not 1 within 1.5e-06"},
      {"", "s.txt holds 0 chances, not one for each of the 3 states"},
  };
  for (const auto& [text, message] : cases) {
    try {
      readStartChances(text, "s.txt", 3);
      ADD_FAILURE() << "accepted " << text;
    } catch (const cli::RunFailure& failure) {
      EXPECT_EQ(failure.what(), message);
    }
  }
}

TEST(StartChances, StateByNameOrNumber) {
  const lagcheck::SquareMatrix matrix = matrixOf(3, {0, 1, 0, 0, 0, 1, 1, 0, 0});
  EXPECT_EQ(startChances("2", matrix, {}), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(startChances("sun", matrix, {"rain", "snow", "sun"}), (std::vector<double>{0, 0, 1}));
  // A name before a number: state 1 is named "3".
  EXPECT_EQ(startChances("3", matrix, {"3", "2", "1"}), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(startChances("1", matrix, {"3", "2", "x"}), (std::vector<double>{1, 0, 0}));
}

TEST(StartChances, ValuesThatAreNone) {
  const testsupport::ScratchDirectory scratch;
  const lagcheck::SquareMatrix matrix = matrixOf(2, {0.5, 0.5, 0.5, 0.5});
  for (const std::string value : {"0", "3", "rain", ""}) {
    try {
      startChances(value, matrix, {});
      ADD_FAILURE() << "accepted " << value;
    } catch (const cli::UsageError& error) {
      EXPECT_EQ(std::string(error.what()),
                "option '--start' needs a state (1 to 2), stationary, or a file of start "
                "chances, not '" +
                    value + "' (cannot open it: No such file or directory)");
    }
  }
  testsupport::writeFile("start.txt", "0.5 0.5\n");
  EXPECT_EQ(startChances("start.txt", matrix, {}), (std::vector<double>{0.5, 0.5}));
}

TEST(StartChances, Stationary) {
  // pi = (5/6, 1/6); the second row sums to 1.25 and is drawn as (0.8, 0.2)
  // would be, so pi comes from the rows divided by their sums: (8/9, 1/9).
  const std::vector<double> pi = startChances(STATIONARY_START, matrixOf(2, {0.9, 0.1, 0.5, 0.5}), {});
  EXPECT_NEAR(pi[0], 5.0 / 6, 1e-15);
  EXPECT_NEAR(pi[1], 1.0 / 6, 1e-15);
  const std::vector<double> scaled = startChances(STATIONARY_START, matrixOf(2, {0.9, 0.1, 1.0, 0.25}), {});
  EXPECT_NEAR(scaled[0], 8.0 / 9, 1e-15);
  EXPECT_NEAR(scaled[1], 1.0 / 9, 1e-15);
  // A transient state has no stationary chance.
  EXPECT_EQ(startChances(STATIONARY_START, matrixOf(2, {0.5, 0.5, 0.0, 1.0}), {}), (std::vector<double>{0, 1}));
}

TEST(StartChances, StationaryNeedsOneClosedClass) {
  // 1 and 4 absorbing, 2 and 3 between them.
  const lagcheck::SquareMatrix matrix = matrixOf(4, {1, 0, 0, 0, 0.5, 0, 0.5, 0, 0, 0.5, 0, 0.5, 0, 0, 0, 1});
  try {
    startChances(STATIONARY_START, matrix, {});
    ADD_FAILURE();
  } catch (const cli::UsageError& error) {
    EXPECT_STREQ(error.what(),
                 "the chain has 2 closed classes, {1} and {4}, and so no single stationary distribution: give "
                 "'--start' a state or a file of start chances");
  }
}

}  // namespace
}  // namespace lagsim
