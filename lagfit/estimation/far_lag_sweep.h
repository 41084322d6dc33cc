// The pairs of the far lags, the lags beyond those a block counts
// observation by observation, made from the whole input in order: the
// observations are gathered in chunks, and each chunk is swept lag by lag,
// so that one lag's table of 80 x 80 counts stays in a processor's own
// cache while the chunk streams past it; the lags are shared among the
// workers of the sweep's own crew, each lag's table touched by one worker.
// (The sweep runs inside the merge of the counting pass, a consume of the
// pass's crew, which cannot run a job of that crew.) A chunk begins with the
// last observations of the stretch the previous chunk left open, so that
// pairs across chunks are counted once, in the chunk of their later
// observation. It also keeps what a part's edges need at the far lags: the
// first observations of the input's first stretch, and the last of the
// stretch open at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lagfit/estimation/observation_log.h"
#include "lagfit/estimation/transition_counts.h"
#include "runtime/work_crew.h"

namespace lagfit {

class FarLagSweep final : public OrderedCounts {
 public:
  // Counts the lags firstLag to lastLag into counts, on up to `threads`
  // workers; chunkObservations: the observations of a chunk beside the
  // ones carried over, smaller only in tests.
  FarLagSweep(std::size_t firstLag, std::size_t lastLag, TransitionCounts& counts, std::size_t threads,
              std::size_t chunkObservations = DEFAULT_CHUNK);

  void observeMany(const StateId* states, std::size_t count) override;
  void missing() override { endStretch(); }
  void sequenceEnd() override { endStretch(); }
  void groupValue(const std::string& /*value*/) override {}

  // Sweeps what is left; call it once, at the end.
  void finish();

  // The first observations (up to lastLag) of the first stretch, whether
  // that stretch has ended, and the last observations of the stretch open
  // at the end, oldest first; after finish().
  const std::vector<StateId>& leadHead() const { return leadHead_; }
  std::vector<StateId> tail() const;

  static constexpr std::size_t DEFAULT_CHUNK = std::size_t{1} << 20U;

 private:
  struct Segment {
    std::size_t begin;
    std::size_t end;
  };
  void endStretch();
  void sweep();
  // The lag, and with two the next lag too; tables: the thread's room for
  // their tables.
  void sweepLags(std::size_t lag, bool two, const std::vector<std::size_t>& longestFirst,
                 std::vector<std::uint32_t>& tables);

  std::size_t firstLag_;
  std::size_t lastLag_;
  TransitionCounts& counts_;
  runtime::WorkCrew crew_;
  std::size_t chunkObservations_;
  // The chunk: the observations carried over, then the new ones; the pairs
  // whose later observation lies before `carried` were counted before.
  std::vector<std::uint8_t> chunk_;
  std::vector<std::uint16_t> rowOffsets_;  // of each state of the chunk, while it is swept
  std::size_t carried_ = 0;
  std::size_t statesSeen_ = 0;     // above every state of the chunk
  std::vector<Segment> segments_;  // stretches long enough for a far lag
  bool open_ = false;              // a stretch is open at the chunk's end
  std::size_t openBegin_ = 0;
  std::vector<StateId> leadHead_;
  bool leadEnded_ = false;
};

}  // namespace lagfit
