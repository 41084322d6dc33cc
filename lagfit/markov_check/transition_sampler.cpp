// The bounds are the running sums of the row in ascending order, times
// 2^64; a sum of 1 or more has no bound, so the row's last state of
// positive probability takes what the rounded sums leave.
#include "lagfit/markov_check/transition_sampler.h"

namespace lagfit {

namespace {

// A slot for every 1/32 of a state, so that at most about one draw in 32
// needs the comparisons, and at most 1024 slots a row.
unsigned slotBitsFor(std::size_t states) {
  constexpr std::size_t SLOTS_PER_STATE = 32;
  constexpr unsigned MOST_BITS = 10;
  unsigned bits = 1;
  while (bits < MOST_BITS && (std::size_t{1} << bits) < SLOTS_PER_STATE * states) ++bits;
  return bits;
}

}  // namespace

TransitionSampler::TransitionSampler(const std::vector<double>& matrix, std::size_t states)
    : states_(states), bounds_(states * states, UINT64_MAX), last_(states, 0) {
  for (std::size_t from = 0; from < states; ++from) {
    double sum = 0.0;
    for (std::size_t to = 0; to < states; ++to) {
      const double p = matrix[from * states + to];
      if (p > 0.0) last_[from] = static_cast<StateId>(to);
      sum += p;
      if (sum < 1.0) bounds_[from * states + to] = static_cast<std::uint64_t>(sum * 0x1p64);
    }
  }
  slotBits_ = slotBitsFor(states);
  slotShift_ = 64 - slotBits_;
  const std::size_t slots = std::size_t{1} << slotBits_;
  guide_.resize(states * slots);
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const std::uint64_t low = static_cast<std::uint64_t>(slot) << slotShift_;
      const std::uint64_t high = low | (UINT64_MAX >> slotBits_);
      const StateId first = draw(static_cast<StateId>(from), low);
      const StateId last = draw(static_cast<StateId>(from), high);
      guide_[from * slots + slot] = first == last ? placeOf(first) : (CUT | first);
    }
  }
}

StateId TransitionSampler::draw(StateId state, std::uint64_t bits) const {
  const std::uint64_t* const bounds = &bounds_[static_cast<std::size_t>(state) * states_];
  const StateId last = last_[state];
  StateId to = 0;
  while (to < last && bits >= bounds[to]) ++to;
  return to;
}

std::uint32_t TransitionSampler::resolve(std::uint32_t place, std::uint32_t first, std::uint64_t bits) const {
  const StateId state = stateAt(place);
  const std::uint64_t* const bounds = &bounds_[static_cast<std::size_t>(state) * states_];
  const StateId last = last_[state];
  auto to = static_cast<StateId>(first);
  while (to < last && bits >= bounds[to]) ++to;
  return placeOf(to);
}

}  // namespace lagfit
