// The code holds the latest state in its lowest bits: the state a steps
// back sits at bits a * b to a * b + b - 1.
#include "lagfit/markov_check/simulation_counter.h"

#include <algorithm>

#include "lagfit/markov_check/transition_sampler.h"

namespace lagfit {

namespace {

// The smallest power of two above the window, so that a mask can stand for the remainder: a window
// of 5 gives 8 slots, one of 8 gives 16.
std::size_t ringSize(std::size_t window) {
  std::size_t size = 1;
  while (size < window + 1) size *= 2;
  return size;
}

}  // namespace

// The window must be at least 2, as spread() reads a run of three from each packed code, and
// spreadEvery at least 1, or countBody would never advance. The initializers build on one another
// in the order the members are declared.
SimulationCounter::SimulationCounter(std::size_t states, std::size_t window, std::uint64_t spreadEvery)
    : states_(states),
      window_(window),
      spreadEvery_(spreadEvery),
      stateBits_(stateBitsFor(states)),
      packed_(3 * stateBits_ <= PACKED_BITS),
      coveredLags_(packed_ ? std::min<std::size_t>(window, PACKED_BITS / stateBits_ - 1) : 2),
      lagsFromCode_(stateBits_ * (window + 1) <= 64),
      counts_(window),
      ring_(ringSize(window)),
      ringMask_(ringSize(window) - 1) {
  if (packed_) {
    // With 2 bits a state and a window of 5 or more, 5 lags are covered: 6 states, 12 bits, 4096
    // cells.
    const unsigned codeBits = stateBits_ * static_cast<unsigned>(coveredLags_ + 1);
    tableMask_ = static_cast<std::uint32_t>((std::uint64_t{1} << codeBits) - 1U);
    table_.assign(std::size_t{tableMask_} + 1, 0U);
  } else {
    runs_.assign(states * states * states, 0U);
    runWraps_.assign(states * states * states, 0U);
  }
  if (window > coveredLags_) lagTable_.assign((window - coveredLags_) * lagCells(), 0U);
}

// Packed cells are padded to whole bits: 9 states of 4 bits take 256 cells, not 81. countBody and
// spread() work out the same size for themselves, so the three must change together.
std::size_t SimulationCounter::lagCells() const {
  return packed_ ? std::size_t{1} << (2 * stateBits_) : states_ * states_;
}

// With 4 bits a state the table covers 2 lags: a window of 2 gives NONE, 3 ONE_LAG, 4 to 15
// FROM_CODE, and 16 FROM_RING, its 17 states needing 68 bits.
BeyondTable SimulationCounter::beyondTable() const {
  if (window_ <= coveredLags_) return BeyondTable::NONE;
  if (window_ == coveredLags_ + 1) return BeyondTable::ONE_LAG;
  return lagsFromCode_ ? BeyondTable::FROM_CODE : BeyondTable::FROM_RING;
}

// The ring and its position may stay as they are, because countStretch looks back only at
// observations of its own stretch.
void SimulationCounter::reset() {
  for (std::size_t k = 1; k <= window_; ++k) {
    for (std::size_t from = 0; from < states_; ++from) {
      std::fill_n(counts_.pairs.data() + TransitionCounts::pairIndex(k, from, 0), states_, 0U);
    }
  }
  for (std::size_t first = 0; first < states_; ++first) {
    for (std::size_t middle = 0; middle < states_; ++middle) {
      std::fill_n(counts_.triples.data() + TransitionCounts::tripleIndex(first, middle, 0), states_, 0U);
    }
  }
  std::fill(table_.begin(), table_.end(), 0U);
  std::fill(runs_.begin(), runs_.end(), 0U);
  std::fill(runWraps_.begin(), runWraps_.end(), 0U);
  std::fill(lagTable_.begin(), lagTable_.end(), 0U);
  tabledSinceSpread_ = 0;
}

// Must run before the state is remembered, so that back(1) is its predecessor. After 4 and 2, a 7
// with reach 2 counts the pairs (2, 7) and (4, 7) and the run (4, 2, 7).
void SimulationCounter::countByState(StateId state, std::size_t reach) {
  const std::size_t lags = std::min(reach, window_);
  for (std::size_t k = 1; k <= lags; ++k) ++counts_.pairs[TransitionCounts::pairIndex(k, back(k), state)];
  if (reach >= 2) ++counts_.triples[TransitionCounts::tripleIndex(back(2), back(1), state)];
}

// Each cell is emptied as it is added, so spreading again adds nothing twice.
void SimulationCounter::spread() {
  if (packed_) {
    const std::uint32_t stateMask = (1U << stateBits_) - 1U;
    for (std::size_t code = 0; code < table_.size(); ++code) {
      const std::uint64_t times = table_[code];
      if (times == 0) continue;
      table_[code] = 0;
      const auto stateBack = [&](std::size_t a) {
        return static_cast<std::size_t>((code >> (stateBits_ * a)) & stateMask);
      };
      // With 2 bits a state and 2 lags covered, code 27 (01 10 11) is the run 1, 2, 3: it adds to
      // (2, 3) at lag 1 and (1, 3) at lag 2.
      const std::size_t latest = stateBack(0);
      for (std::size_t k = 1; k <= coveredLags_; ++k) {
        counts_.pairs[TransitionCounts::pairIndex(k, stateBack(k), latest)] += times;
      }
      counts_.triples[TransitionCounts::tripleIndex(stateBack(2), stateBack(1), latest)] += times;
    }
  } else {
    const std::size_t n = states_;
    for (std::size_t h = 0; h < n; ++h) {
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t row = (h * n + i) * n;
        for (std::size_t j = 0; j < n; ++j) {
          // A count of 5 with 2 wraps stands for 2 * 65536 + 5 = 131077.
          const std::uint64_t times = runs_[row + j] + (std::uint64_t{runWraps_[row + j]} << 16U);
          if (times == 0) continue;
          runs_[row + j] = 0;
          runWraps_[row + j] = 0;
          counts_.triples[TransitionCounts::tripleIndex(h, i, j)] += times;
          counts_.pairs[TransitionCounts::pairIndex(1, i, j)] += times;
          counts_.pairs[TransitionCounts::pairIndex(2, h, j)] += times;
        }
      }
    }
  }
  // A lag of the table has side x side cells.
  const std::size_t side = packed_ ? std::size_t{1} << stateBits_ : std::max<std::size_t>(1, states_);
  const std::size_t cells = side * side;
  for (std::size_t at = 0; at < lagTable_.size(); ++at) {
    if (lagTable_[at] == 0) continue;
    // With 4 bits a state and 2 lags covered, cell 300 belongs to lag 2 + 1 + 1 = 4, and its
    // remainder 44 is the pair from 2 to 12.
    const std::size_t k = coveredLags_ + 1 + at / cells;
    counts_.pairs[TransitionCounts::pairIndex(k, at % cells / side, at % side)] += lagTable_[at];
    lagTable_[at] = 0;
  }
  // countBody takes its room from this right after a spread; were it not 0 again, the room would
  // be 0 and the loop would not end.
  tabledSinceSpread_ = 0;
}

// The worker must be below the number reserved. The reference holds until the same worker asks for
// another shape.
SimulationCounter& SimulationCounters::resetFor(std::size_t worker, std::size_t states, std::size_t window) {
  std::unique_ptr<SimulationCounter>& counter = counters_[worker];
  if (!counter || counter->states() != states || counter->window() != window) {
    counter = std::make_unique<SimulationCounter>(states, window);
  } else {
    counter->reset();
  }
  return *counter;
}

// Returns the counter's own counts, not a copy: read them before the next reset.
const TransitionCounts& SimulationCounter::settle() {
  spread();
  return counts_;
}

}  // namespace lagfit
