// Runs of states between marks go over as runs, renumbered into a buffer of
// their own.
#include "lagfit/estimation/observation_log.h"

#include <algorithm>

namespace lagfit {

// Replays a block's log to several counters at once, gathering renumbered states in a buffer so
// that a virtual call is made for a run, not for each state. The buffer is emptied before a mark
// or a group value goes out, which keeps the logged order for every counter.
void replayLog(const ObservationLog& log, const std::vector<OrderedCounts*>& counts,
               const std::vector<StateId>& stateOf) {
  constexpr std::size_t RUN = 512;
  StateId run[RUN];
  std::size_t pending = 0;
  auto handOver = [&] {
    if (pending == 0) return;
    for (OrderedCounts* each : counts) each->observeMany(run, pending);
    pending = 0;
  };
  auto group = log.groups.begin();
  const std::size_t events = log.events.size();
  // Runs one step past the last event, so that a group value placed at events.size() is still
  // handed over.
  for (std::size_t at = 0; at <= events; ++at) {
    for (; group != log.groups.end() && group->event == at; ++group) {
      handOver();
      for (OrderedCounts* each : counts) each->groupValue(group->value);
    }
    if (at == events) break;
    const StateId event = log.events[at];
    if (event == LOG_MISSING || event == LOG_SEQUENCE_END) {
      handOver();
      for (OrderedCounts* each : counts) {
        if (event == LOG_MISSING) {
          each->missing();
        } else {
          each->sequenceEnd();
        }
      }
      continue;
    }
    run[pending++] = stateOf[event];
    if (pending == RUN) handOver();
  }
  handOver();
}

}  // namespace lagfit
