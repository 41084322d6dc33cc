// The events of a block in the order of the input, kept for the counts
// that are made from the whole input in order once the blocks are merged:
// the pairs of the far lags, and the counts of each group or part of a
// sequence for the homogeneity test. An event is a state in the block's
// own numbers, or a mark: a missing value or the end of a sequence. The
// values of the --by column are kept beside, each with the place of the
// first event it holds for.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lagfit/input/state_numbers.h"

namespace lagfit {

inline constexpr StateId LOG_MISSING = 0xFFFF;
inline constexpr StateId LOG_SEQUENCE_END = 0xFFFE;

struct GroupStart {
  std::size_t event = 0;
  std::string value;
};

struct ObservationLog {
  std::vector<StateId> events;
  std::vector<GroupStart> groups;
  void clear() {
    events.clear();
    groups.clear();
  }
};

// What the events are handed to, in the run's state numbers.
class OrderedCounts {
 public:
  OrderedCounts() = default;
  OrderedCounts(const OrderedCounts&) = delete;
  OrderedCounts& operator=(const OrderedCounts&) = delete;
  virtual ~OrderedCounts() = default;
  virtual void observeMany(const StateId* states, std::size_t count) = 0;
  virtual void missing() = 0;
  virtual void sequenceEnd() = 0;
  virtual void groupValue(const std::string& value) = 0;
};

// Hands a block's events over in order to each of counts, each state
// renumbered by stateOf.
void replayLog(const ObservationLog& log, const std::vector<OrderedCounts*>& counts,
               const std::vector<StateId>& stateOf);

}  // namespace lagfit
