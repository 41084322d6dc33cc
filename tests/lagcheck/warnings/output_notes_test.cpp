// Notes about lagtable's output: the header labels of states from 10 on
// and the number of lag 1000 print as asterisks. A note is no warning.
#include "lagcheck/warnings/output_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lagcheck/support/checked_file.h"

namespace {

// A file of N states, each row all in state 1, and the given lag count.
std::string absorbingRows(int states, int lags) {
  std::string bytes = std::to_string(states) + " " + std::to_string(lags) + "\n";
  for (int row = 0; row < states; ++row) bytes += "1 " + std::to_string(states - 1) + "*0\n";
  return bytes;
}

TEST(OutputNotes, LabelsAndLagNumbersThatPrintAsAsterisks) {
  const std::string labels = "The state labels in the header of lagtable's table are one digit wide: ";
  const std::string lag1000 = "The lag numbers of lagtable's table are three digits wide: lag 1000 prints as \"***\".";
  const struct {
    int states;
    int lags;
    std::vector<std::string> notes;
  } cases[] = {
      {9, 999, {}},
      {10, 1, {labels + "that of state 10 prints as \"*\"."}},
      {11, 1, {labels + "those of states 10-11 print as \"*\"."}},
      {80, 1000, {labels + "those of states 10-80 print as \"*\".", lag1000}},
      {2, 1000, {lag1000}},
  };
  for (const auto& c : cases) {
    const auto reading = lagcheck::testing::checkBytes(absorbingRows(c.states, c.lags)).reading;
    ASSERT_FALSE(reading.failed) << c.states;
    EXPECT_EQ(lagcheck::findOutputNotes(reading), c.notes) << c.states << " states, " << c.lags << " lags";
  }
  // A reading that fails leaves no table to note anything about.
  EXPECT_TRUE(lagcheck::findOutputNotes(lagcheck::testing::checkBytes("81 1\n").reading).empty());
}

}  // namespace
