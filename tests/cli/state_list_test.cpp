// Lists of states on the command line: states and runs, in any order and
// with repeats, and the lists that are usage errors, each naming its option.
#include "cli/state_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/errors.h"

namespace {

// Checks parseStateList by comparing its sorted vector, or the text of its UsageError, with what
// is expected. Overlapping runs merge: "5,2-3,3,1-2" gives 1, 2, 3, 5, and a run may start and end
// at the same state.
TEST(StateList, StatesAndRunsAscendingEachOnce) {
  EXPECT_EQ(cli::parseStateList("states", "1,3-5"), (std::vector<int>{1, 3, 4, 5}));
  EXPECT_EQ(cli::parseStateList("states", "7"), (std::vector<int>{7}));
  EXPECT_EQ(cli::parseStateList("states", "5,2-3,3,1-2"), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(cli::parseStateList("states", "4-4"), (std::vector<int>{4}));
}

TEST(StateList, MistakesAreUsageErrorsThatNameTheOption) {
  // Malformed lists, and a number as large as 2000000, share one message quoting the whole list;
  // state 0 and a backward run have their own.
  const std::pair<const char*, std::string> cases[] = {
      {"", "option '--committor' needs states such as 1,3-5, not ''"},
      {"1,,2", "option '--committor' needs states such as 1,3-5, not '1,,2'"},
      {"1-", "option '--committor' needs states such as 1,3-5, not '1-'"},
      {"+1", "option '--committor' needs states such as 1,3-5, not '+1'"},
      {"1.5", "option '--committor' needs states such as 1,3-5, not '1.5'"},
      {"2000000", "option '--committor' needs states such as 1,3-5, not '2000000'"},
      {"0,1", "option '--committor': states are numbered from 1"},
      {"5-3", "option '--committor': '5-3' runs backwards"},
  };
  for (const auto& [list, message] : cases) {
    try {
      cli::parseStateList("committor", list);
      // Records the failure without leaving the loop, so the remaining lists are still tried.
      ADD_FAILURE() << list << " was accepted";
    } catch (const cli::UsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

}  // namespace
