// A lag's sweep visits the stretches from the longest down and stops at the
// first too short for it, so that short stretches cost nothing at lags
// they cannot reach. Two tables take alternate observations, so that a
// count repeated in a row does not wait for the one before it; each is
// added into the run's counts when the chunk is done.
#include "lagfit/estimation/far_lag_sweep.h"

#include <algorithm>
#include <numeric>

namespace lagfit {

FarLagSweep::FarLagSweep(std::size_t firstLag, std::size_t lastLag, TransitionCounts& counts, std::size_t threads,
                         std::size_t chunkObservations)
    : firstLag_(firstLag),
      lastLag_(lastLag),
      counts_(counts),
      crew_(threads),
      chunkObservations_(std::max<std::size_t>(chunkObservations, 1)) {}

void FarLagSweep::observeMany(const StateId* states, std::size_t count) {
  std::size_t at = 0;
  while (at < count) {
    if (!open_) {
      open_ = true;
      openBegin_ = chunk_.size();
    }
    const std::size_t room = carried_ + chunkObservations_ - std::min(chunk_.size(), carried_ + chunkObservations_);
    const std::size_t taken = std::min(room, count - at);
    for (std::size_t step = 0; step < taken; ++step) {
      const StateId state = states[at + step];
      chunk_.push_back(static_cast<std::uint8_t>(state));
      if (state >= statesSeen_) statesSeen_ = static_cast<std::size_t>(state) + 1;
      if (!leadEnded_ && leadHead_.size() < lastLag_) leadHead_.push_back(state);
    }
    at += taken;
    if (chunk_.size() >= carried_ + chunkObservations_) sweep();
  }
}

void FarLagSweep::endStretch() {
  leadEnded_ = true;
  if (!open_) return;
  open_ = false;
  if (chunk_.size() - openBegin_ > firstLag_) segments_.push_back({openBegin_, chunk_.size()});
}

void FarLagSweep::sweep() {
  if (open_ && chunk_.size() - openBegin_ > firstLag_) segments_.push_back({openBegin_, chunk_.size()});
  std::vector<std::size_t> longestFirst(segments_.size());
  std::iota(longestFirst.begin(), longestFirst.end(), std::size_t{0});
  std::stable_sort(longestFirst.begin(), longestFirst.end(), [&](std::size_t a, std::size_t b) {
    return segments_[a].end - segments_[a].begin > segments_[b].end - segments_[b].begin;
  });
  const std::size_t lags = lastLag_ - firstLag_ + 1;
  // Each earlier observation as the offset of its row in a lag's table.
  rowOffsets_.resize(chunk_.size());
  for (std::size_t at = 0; at < chunk_.size(); ++at) {
    rowOffsets_[at] = static_cast<std::uint16_t>(chunk_[at] * statesSeen_);
  }
  if (!longestFirst.empty()) {
    const std::size_t longest = segments_[longestFirst.front()].end - segments_[longestFirst.front()].begin;
    const std::size_t reached = std::min(lags, longest - firstLag_);
    // Each thread takes a run of lags whose tables lie together, two lags
    // at a time, which share the loads of the observations.
    const std::size_t couples = (reached + 1) / 2;
    const std::size_t groups = std::min(crew_.workers(), couples);
    crew_.forEach(groups, [&](std::size_t group, std::size_t /*worker*/) {
      std::vector<std::uint32_t> tables;
      for (std::size_t couple = couples * group / groups; couple < couples * (group + 1) / groups; ++couple) {
        sweepLags(firstLag_ + 2 * couple, 2 * couple + 1 < reached, longestFirst, tables);
      }
    });
  }
  // The open stretch's last observations begin the next chunk.
  segments_.clear();
  if (open_) {
    const std::size_t kept = std::min(chunk_.size() - openBegin_, lastLag_);
    chunk_.erase(chunk_.begin(), chunk_.end() - static_cast<std::ptrdiff_t>(kept));
    openBegin_ = 0;
    carried_ = kept;
  } else {
    chunk_.clear();
    carried_ = 0;
  }
}

void FarLagSweep::sweepLags(std::size_t lag, bool two, const std::vector<std::size_t>& longestFirst,
                            std::vector<std::uint32_t>& tables) {
  const std::size_t states = statesSeen_;
  const std::size_t cells = states * states;
  tables.assign((two ? 4 : 2) * cells, 0U);
  // The tables of lag and lag + 1, each for even and odd observations.
  std::uint32_t* const near0 = tables.data();
  std::uint32_t* const near1 = near0 + cells;
  std::uint32_t* const far0 = near1 + cells;
  std::uint32_t* const far1 = far0 + cells;
  const std::uint8_t* const chunk = chunk_.data();
  const std::uint16_t* const rows = rowOffsets_.data();
  for (const std::size_t index : longestFirst) {
    const Segment& segment = segments_[index];
    if (segment.end - segment.begin <= lag) break;
    std::size_t at = std::max(segment.begin + lag, carried_);
    if (!two) {
      for (; at + 1 < segment.end; at += 2) {
        ++near0[rows[at - lag] + chunk[at]];
        ++near1[rows[at + 1 - lag] + chunk[at + 1]];
      }
      if (at < segment.end) ++near0[rows[at - lag] + chunk[at]];
      continue;
    }
    // The first observation lag after the stretch's start has no pair
    // lag + 1 back.
    if (at == segment.begin + lag) {
      ++near0[rows[at - lag] + chunk[at]];
      ++at;
    }
    for (; at + 1 < segment.end; at += 2) {
      const std::size_t first = chunk[at];
      const std::size_t second = chunk[at + 1];
      const std::size_t middle = rows[at - lag];
      ++near0[middle + first];
      ++far0[rows[at - lag - 1] + first];
      ++near1[rows[at + 1 - lag] + second];
      ++far1[middle + second];
    }
    if (at < segment.end) {
      ++near0[rows[at - lag] + chunk[at]];
      ++far0[rows[at - lag - 1] + chunk[at]];
    }
  }
  for (std::size_t which = 0; which < (two ? 2U : 1U); ++which) {
    const std::uint32_t* const even = which == 0 ? near0 : far0;
    const std::uint32_t* const odd = which == 0 ? near1 : far1;
    for (std::size_t from = 0; from < states; ++from) {
      std::uint64_t* const pairs = counts_.pairs.data() + TransitionCounts::pairIndex(lag + which, from, 0);
      for (std::size_t to = 0; to < states; ++to) {
        const std::size_t cell = from * states + to;
        pairs[to] += std::uint64_t{even[cell]} + odd[cell];
      }
    }
  }
}

void FarLagSweep::finish() { sweep(); }

std::vector<StateId> FarLagSweep::tail() const {
  if (!open_) return {};
  return {chunk_.begin() + static_cast<std::ptrdiff_t>(openBegin_), chunk_.end()};
}

}  // namespace lagfit
