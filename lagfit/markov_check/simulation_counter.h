// The counts of a simulated data set, gathered as its states are drawn:
// every pair up to the window apart and every run of three within a
// stretch, in the TransitionCounts that the tests read (the visits are
// left at 0: no test of simulated data reads them). The states are the
// sampler's own numbers, so no label tables stand between a draw and its
// count, and no stretch is held.
//
// The latest states of a stretch are kept in one 64-bit code, b bits a
// state (b = stateBitsFor(states)), the latest lowest. Each observation
// with the whole window before it is counted by one increment in a small
// table of 32-bit counts, and by one more for each lag the table does
// not cover:
//   - up to 16 states, the table is indexed by the code's last m + 1
//     states (at most 12 bits: 4096 cells, in the first-level cache), and
//     covers the lags 1 to m and the runs of three, m >= 2;
//   - above, it is indexed by the run of three, (h N + i) N + j, and
//     covers the lags 1 and 2, which are its sums over h and over i; its
//     counts are 16 bits wide, each with the number of its wraps, so that
//     the table of 80 states (1 MiB) leaves room in the second-level
//     cache for the sampler's guide.
// The lags beyond the table's have a 32-bit table each, by state number,
// their earlier states taken from the code, or beyond its reach from a
// ring. settle() spreads the tables over the pairs and runs of three;
// their counts are spread before they could wrap. The first observations
// of each stretch go straight to the counts by state number.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "lagfit/estimation/transition_counts.h"
#include "lagfit/input/state_numbers.h"

namespace lagfit {

// How the lags beyond the table's are counted: none, one, or several by
// the code, or by the ring.
enum class BeyondTable { NONE, ONE_LAG, FROM_CODE, FROM_RING };

class SimulationCounter {
 public:
  // spreadEvery: the most counts a table cell takes between spreads, below
  // 2^32; smaller only for tests of the spreading.
  SimulationCounter(std::size_t states, std::size_t window, std::uint64_t spreadEvery = UINT32_MAX);

  // Empties the counts for another data set.
  void reset();

  // One stretch of `length` observations from `first`, each next state
  // from draw(), or for a run of them from draw.run(steps, carried, count),
  // which sets carried = count(carried, state) for each state and returns
  // it. STATE_BITS: stateBitsFor(states); BEYOND: beyondTable(). Each
  // pair of them has a loop of its own, so that each loop has the
  // registers to itself.
  template <unsigned STATE_BITS, BeyondTable BEYOND, class Draw>
  void countStretch(StateId first, std::uint64_t length, Draw& draw);
  BeyondTable beyondTable() const;

  // The counts, brought up to date.
  const TransitionCounts& settle();

  std::size_t states() const { return states_; }
  std::size_t window() const { return window_; }
  // The lags the table covers, and whether it is indexed by the code.
  std::size_t coveredLags() const { return coveredLags_; }
  bool packed() const { return packed_; }

 private:
  static constexpr unsigned PACKED_BITS = 12;

  // An observation with `reach` observations before it in its stretch,
  // counted by state number; ring_ holds those before it.
  void countByState(StateId state, std::size_t reach);
  void spread();
  std::size_t lagCells() const;
  void remember(StateId state) {
    ring_[position_ & ringMask_] = state;
    ++position_;
  }
  StateId back(std::size_t k) const { return ring_[(position_ - k) & ringMask_]; }

  template <unsigned STATE_BITS, bool PACKED, BeyondTable BEYOND, class Draw>
  void countBody(std::uint64_t code, std::uint64_t left, Draw& draw);

  std::size_t states_;
  std::size_t window_;
  std::uint64_t spreadEvery_;
  unsigned stateBits_;
  bool packed_;
  std::size_t coveredLags_;
  std::uint32_t tableMask_ = 0;  // of the code, when packed
  bool lagsFromCode_;            // the window's states fit in the code
  std::vector<std::uint32_t> table_;
  // Above 16 states, the table of runs of three in 16-bit counts, half the
  // room, and each count's wraps past 2^16.
  std::vector<std::uint16_t> runs_;
  std::vector<std::uint32_t> runWraps_;
  // [k - coveredLags_ - 1][from][to]: the lags beyond the table's, each
  // of 2^(2b) cells while the states are packed, (from << b) | to, and of
  // N^2 above.
  std::vector<std::uint32_t> lagTable_;
  std::uint64_t tabledSinceSpread_ = 0;
  TransitionCounts counts_;
  std::vector<StateId> ring_;
  std::size_t ringMask_;
  std::size_t position_ = 0;  // wraps; only its low bits index the ring
};

// The counters of the workers of a bootstrap, one for each worker, kept
// from one check to the next: a caller that checks many data sets of one
// shape (the calibration) makes them once.
class SimulationCounters {
 public:
  // The counter of `worker`, reset, of these states and window.
  SimulationCounter& resetFor(std::size_t worker, std::size_t states, std::size_t window);
  // Room for this many workers; call it before the workers start.
  void reserve(std::size_t workers) {
    if (counters_.size() < workers) counters_.resize(workers);
  }

 private:
  std::vector<std::unique_ptr<SimulationCounter>> counters_;
};

template <unsigned STATE_BITS, BeyondTable BEYOND, class Draw>
void SimulationCounter::countStretch(StateId first, std::uint64_t length, Draw& draw) {
  if (length == 0) return;
  // The observations with fewer than the window before them, one by one.
  std::uint64_t code = first;
  remember(first);
  std::uint64_t at = 1;
  for (; at < length && at <= window_; ++at) {
    const StateId state = draw();
    countByState(state, static_cast<std::size_t>(at));
    code = (code << STATE_BITS) | state;
    remember(state);
  }
  if (at >= length) return;
  countBody<STATE_BITS, 3 * STATE_BITS <= PACKED_BITS, BEYOND>(code, length - at, draw);
}

template <unsigned STATE_BITS, bool PACKED, BeyondTable BEYOND, class Draw>
void SimulationCounter::countBody(std::uint64_t code, std::uint64_t left, Draw& draw) {
  // The loops pass the code (and the ring's position) along by value, and
  // count in 16- and 32-bit tables, which cannot alias the 64-bit code or
  // the generator: so those stay in registers.
  constexpr std::uint64_t STATE_MASK = (std::uint64_t{1} << STATE_BITS) - 1U;
  std::uint32_t* const table = table_.data();
  std::uint16_t* const runs = runs_.data();
  std::uint32_t* const runWraps = runWraps_.data();
  std::uint32_t* const lagTable = lagTable_.data();
  // Each lambda captures what every instantiation needs; the casts to void
  // say that a branch left out by if constexpr leaves some unused.
  const auto count = [table, runs, runWraps](std::size_t index) {
    if constexpr (PACKED) {
      static_cast<void>(runs);
      static_cast<void>(runWraps);
      ++table[index];
    } else {
      static_cast<void>(table);
      if (++runs[index] == 0) [[unlikely]] {
        ++runWraps[index];
      }
    }
  };
  StateId* const ring = ring_.data();
  const std::size_t ringMask = ringMask_;
  const std::uint64_t tableMask = tableMask_;
  const std::size_t n = states_;
  const auto tableIndex = [tableMask, n](std::uint64_t latest) -> std::size_t {
    if constexpr (PACKED) {
      static_cast<void>(n);
      return static_cast<std::size_t>(latest & tableMask);
    } else {
      static_cast<void>(tableMask);
      const auto h = static_cast<std::size_t>((latest >> (2 * STATE_BITS)) & STATE_MASK);
      const auto i = static_cast<std::size_t>((latest >> STATE_BITS) & STATE_MASK);
      return (h * n + i) * n + static_cast<std::size_t>(latest & STATE_MASK);
    }
  };
  const std::size_t window = window_;
  const std::size_t firstDirect = coveredLags_ + 1;
  // A lag's cells: while the states are packed, the earlier state's bits
  // beside the later's; above, by state number.
  const std::size_t lagCells = PACKED ? std::size_t{1} << (2 * STATE_BITS) : n * n;
  const auto lagCell = [n](std::size_t from, std::size_t to) -> std::size_t {
    if constexpr (PACKED) {
      static_cast<void>(n);
      return (from << STATE_BITS) | to;
    } else {
      return from * n + to;
    }
  };
  while (left > 0) {
    if (tabledSinceSpread_ == spreadEvery_) spread();
    const std::uint64_t room = spreadEvery_ - tabledSinceSpread_;
    const std::uint64_t steps = left < room ? left : room;
    if constexpr (BEYOND == BeyondTable::NONE) {
      // Every count in the table: nothing but the draw and one increment.
      code = draw.run(steps, code, [count, tableIndex](std::uint64_t latest, StateId state) {
        latest = (latest << STATE_BITS) | state;
        count(tableIndex(latest));
        return latest;
      });
    } else if constexpr (BEYOND == BeyondTable::ONE_LAG) {
      // One lag beyond the table's, as for 9 to 16 states and 3 lags: the
      // table's reach, and so the window, are constants.
      constexpr std::size_t WINDOW = (PACKED ? PACKED_BITS / STATE_BITS - 1 : 2) + 1;
      constexpr std::uint64_t CODE_MASK = (std::uint64_t{1} << (STATE_BITS * WINDOW)) - 1U;
      code = draw.run(steps, code, [=](std::uint64_t latest, StateId state) {
        latest = (latest << STATE_BITS) | state;
        if constexpr (PACKED) {
          ++table[latest & CODE_MASK];
        } else {
          count(tableIndex(latest));
        }
        if constexpr (PACKED) {
          // The earlier state's bits moved up beside the latest's.
          ++lagTable[((latest >> (STATE_BITS * (WINDOW - 1))) & (STATE_MASK << STATE_BITS)) | state];
        } else {
          ++lagTable[static_cast<std::size_t>((latest >> (STATE_BITS * WINDOW)) & STATE_MASK) * n + state];
        }
        return latest;
      });
    } else if constexpr (BEYOND == BeyondTable::FROM_CODE) {
      code = draw.run(steps, code, [=](std::uint64_t latest, StateId state) {
        latest = (latest << STATE_BITS) | state;
        count(tableIndex(latest));
        std::uint32_t* lag = lagTable;
        for (std::size_t k = firstDirect; k <= window; ++k, lag += lagCells) {
          ++lag[lagCell(static_cast<std::size_t>((latest >> (STATE_BITS * k)) & STATE_MASK), state)];
        }
        return latest;
      });
    } else {
      struct Latest {
        std::uint64_t code;
        std::size_t position;
      };
      const Latest last = draw.run(steps, Latest{code, position_}, [=](Latest latest, StateId state) {
        latest.code = (latest.code << STATE_BITS) | state;
        count(tableIndex(latest.code));
        std::uint32_t* lag = lagTable;
        for (std::size_t k = firstDirect; k <= window; ++k, lag += lagCells) {
          ++lag[lagCell(ring[(latest.position - k) & ringMask], state)];
        }
        ring[latest.position & ringMask] = state;
        ++latest.position;
        return latest;
      });
      code = last.code;
      position_ = last.position;
    }
    tabledSinceSpread_ += steps;
    left -= steps;
  }
}

}  // namespace lagfit
