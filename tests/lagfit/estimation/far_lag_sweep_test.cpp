// The far lags' sweep against a plain count: chunks of every size from one
// observation, stretches short and long, so that pairs cross chunks at
// every distance, and the edges a part keeps.
#include "lagfit/estimation/far_lag_sweep.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace lagfit {
namespace {

// An event: a state, or a missing value (-1), or a sequence end (-2).
std::vector<int> randomEvents(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<int> events;
  for (std::size_t at = 0; at < count; ++at) {
    const auto draw = random() % 100;
    events.push_back(draw < 2 ? -1 : draw < 3 ? -2 : static_cast<int>(random() % 7));
  }
  return events;
}

TEST(FarLagSweep, EveryChunkSizeCountsThePairsOfOnePlainWalk) {
  const std::vector<int> events = randomEvents(1200, 5);
  const std::size_t firstLag = 3;
  const std::size_t lastLag = 41;  // an odd number of lags: one swept alone
  std::map<std::vector<std::size_t>, std::uint64_t> expected;
  std::vector<StateId> stretch;
  std::vector<StateId> lead;
  bool leadEnded = false;
  for (const int event : events) {
    if (event < 0) {
      stretch.clear();
      leadEnded = true;
      continue;
    }
    stretch.push_back(static_cast<StateId>(event));
    if (!leadEnded && lead.size() < lastLag) lead.push_back(static_cast<StateId>(event));
    const std::size_t last = stretch.size() - 1;
    for (std::size_t k = firstLag; k <= lastLag && k <= last; ++k) ++expected[{k, stretch[last - k], stretch[last]}];
  }
  const std::vector<StateId> tail(stretch.end() - static_cast<std::ptrdiff_t>(std::min(stretch.size(), lastLag)),
                                  stretch.end());
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{41}, std::size_t{4096}}) {
    for (const std::size_t threads : {std::size_t{1}, std::size_t{3}}) {
      TransitionCounts counts(lastLag);
      FarLagSweep sweep(firstLag, lastLag, counts, threads, chunk);
      for (const int event : events) {
        if (event == -1) {
          sweep.missing();
        } else if (event == -2) {
          sweep.sequenceEnd();
        } else {
          const auto state = static_cast<StateId>(event);
          sweep.observeMany(&state, 1);
        }
      }
      sweep.finish();
      for (std::size_t k = 1; k <= lastLag; ++k) {
        for (std::size_t from = 0; from < 7; ++from) {
          for (std::size_t to = 0; to < 7; ++to) {
            const auto found = expected.find({k, from, to});
            ASSERT_EQ(counts.pair(k, from, to), found == expected.end() ? 0 : found->second)
                << "chunks of " << chunk << ", lag " << k;
          }
        }
      }
      EXPECT_EQ(sweep.leadHead(), lead);
      EXPECT_EQ(sweep.tail(), tail);
    }
  }
}

}  // namespace
}  // namespace lagfit
