// The bounds are the running sums of the row in ascending order, times
// 2^64; a sum of 1 or more has no bound, so the row's last state of
// positive probability takes what the rounded sums leave.
#include "lagfit/markov_check/transition_sampler.h"

namespace lagfit {

namespace {

// The guide's first row at an address that is a multiple of `alignment`
// entries, in storage of `entries` + `alignment` entries; the storage is
// never written outside the guide, so the rest costs only address space.
TransitionSampler::Entry* alignedIn(TransitionSampler::Entry* storage, std::size_t alignment) {
  const auto address = reinterpret_cast<std::uintptr_t>(storage);
  const std::uintptr_t bytes = alignment * sizeof(TransitionSampler::Entry);
  return storage + ((bytes - address % bytes) % bytes) / sizeof(TransitionSampler::Entry);
}

}  // namespace

TransitionSampler::TransitionSampler(const std::vector<double>& matrix, std::size_t states)
    : states_(states),
      slotBits_(slotBitsFor(stateBitsFor(states))),
      storage_(std::make_unique_for_overwrite<Entry[]>((states << slotBits_) +
                                                       (std::size_t{1} << (slotBits_ + stateBitsFor(states))))),
      guide_(alignedIn(storage_.get(), std::size_t{1} << (slotBits_ + stateBitsFor(states)))),
      bounds_(states * states, UINT64_MAX),
      last_(states, 0) {
  for (std::size_t from = 0; from < states; ++from) {
    double sum = 0.0;
    for (std::size_t to = 0; to < states; ++to) {
      const double p = matrix[from * states + to];
      if (p > 0.0) last_[from] = static_cast<StateId>(to);
      sum += p;
      if (sum < 1.0) bounds_[from * states + to] = static_cast<std::uint64_t>(sum * 0x1p64);
    }
  }
  const std::size_t slots = std::size_t{1} << slotBits_;
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const std::uint64_t low = static_cast<std::uint64_t>(slot) << (64U - slotBits_);
      const std::uint64_t high = low | (UINT64_MAX >> slotBits_);
      const StateId first = draw(static_cast<StateId>(from), low);
      const StateId last = draw(static_cast<StateId>(from), high);
      guide_[from * slots + slot] = reinterpret_cast<Entry>(rowOf(first)) | (first == last ? 0 : CUT);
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

const TransitionSampler::Entry* TransitionSampler::decideByHigh(const Entry* row, Entry entry,
                                                                std::uint32_t high) const {
  const StateId state = stateOf(row);
  const std::uint64_t* const bounds = &bounds_[static_cast<std::size_t>(state) * states_];
  const StateId last = last_[state];
  const std::uint64_t lowest = std::uint64_t{high} << 32U;
  const std::uint64_t highest = lowest | UINT32_MAX;
  StateId to = stateOf(reinterpret_cast<const Entry*>(entry & ~CUT));
  while (to < last && lowest >= bounds[to]) ++to;
  if (to < last && highest >= bounds[to]) return nullptr;
  return rowOf(to);
}

}  // namespace lagfit
