// Drawing the next state of a simulated chain from 64 random bits, by the
// inverse of each row's distribution: the bits, read as a number below
// 2^64, pick the first state whose running sum of the row, times 2^64,
// exceeds them. A state of probability 0 is never drawn. So that a step
// costs little more than one load, each row has a guide table: its top
// bits pick a slot, and a slot that lies inside one state's share holds
// that state outright; only a slot that a share's end cuts is resolved by
// the comparisons. The states are held as their guide row's offset, so
// that the next slot's address needs no multiplication.
#pragma once

#include <cstdint>
#include <vector>

#include "lagfit/input/state_numbers.h"

namespace lagfit {

class TransitionSampler {
 public:
  // matrix: row-major, every row summing to 1 within rounding.
  TransitionSampler(const std::vector<double>& matrix, std::size_t states);

  // A state's place in the guide, and back.
  std::uint32_t placeOf(StateId state) const { return static_cast<std::uint32_t>(state) << slotBits_; }
  StateId stateAt(std::uint32_t place) const { return static_cast<StateId>(place >> slotBits_); }

  // The place of the state after the one at `place`.
  std::uint32_t next(std::uint32_t place, std::uint64_t bits) const {
    const std::uint32_t entry = guide_[place + static_cast<std::uint32_t>(bits >> slotShift_)];
    if ((entry & CUT) == 0) return entry;
    return resolve(place, entry & ~CUT, bits);
  }

  // The same by state number: the plain rule, for tests.
  StateId draw(StateId state, std::uint64_t bits) const;

 private:
  static constexpr std::uint32_t CUT = 0x80000000U;
  std::uint32_t resolve(std::uint32_t place, std::uint32_t first, std::uint64_t bits) const;

  std::size_t states_;
  unsigned slotBits_ = 0;
  unsigned slotShift_ = 64;
  // [state][slot]: the place of the next state, or CUT and the first state
  // the slot can give.
  std::vector<std::uint32_t> guide_;
  // [state][to]: `to` is drawn for bits below its bound and at or above the
  // bound before it; the row's last state of positive probability takes
  // every bits above.
  std::vector<std::uint64_t> bounds_;
  std::vector<StateId> last_;
};

}  // namespace lagfit
