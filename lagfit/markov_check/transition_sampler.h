// Drawing the next state of a simulated chain by the inverse of each row's
// distribution: a number X below 2^64 picks the first state whose running
// sum of the row, times 2^64, exceeds it. A state of probability 0 is never
// drawn. X comes 32 bits at a time: its top half decides the state unless
// the 2^32 numbers with that top half do not all give one state (the half
// is then the top half of one of the row's bounds), and only then are its
// low 32 bits drawn; so one 64-bit random number serves two steps nearly
// always, and the law is still the 64-bit one exactly.
//
// So that a step costs one load, each row has a guide table: the top bits
// of X pick a slot, and a slot that lies inside one state's share holds
// the address of that state's own guide row; only a slot that a share's
// end cuts (marked in its lowest bit) is resolved by the comparisons. The
// next address is then the current row plus the slot, and nothing else
// stands between one step's load and the next. The guide is aligned so
// that a row's address holds its state's number in the bits above the
// row's own.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "lagfit/input/state_numbers.h"

namespace lagfit {

// The bits that number the states, at least 1.
constexpr unsigned stateBitsFor(std::size_t states) {
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < states) ++bits;
  return bits;
}

// The guide's slots a row: 32 to 64 a state up to 8 states, 16 to 32 up
// to 16, so that a cut slot, which costs a mispredicted branch, comes about
// once in 20 to 60 steps while the guide (20 KiB for 10 states) stays in
// the first-level cache beside the counts; 512 above.
constexpr unsigned slotBitsFor(unsigned stateBits) { return stateBits <= 4 ? std::min(stateBits + 5U, 8U) : 9U; }

class TransitionSampler {
 public:
  using Entry = std::uintptr_t;

  // matrix: row-major, every row summing to 1 within rounding.
  TransitionSampler(const std::vector<double>& matrix, std::size_t states);
  // The guide holds addresses into itself.
  TransitionSampler(const TransitionSampler&) = delete;
  TransitionSampler& operator=(const TransitionSampler&) = delete;

  // A state's guide row, and back.
  const Entry* rowOf(StateId state) const { return guide_ + (std::size_t{state} << slotBits_); }
  StateId stateOf(const Entry* row) const {
    return static_cast<StateId>(static_cast<std::size_t>(row - guide_) >> slotBits_);
  }
  // The same from the row's address alone; STATE_BITS: stateBitsFor(states).
  template <unsigned STATE_BITS>
  static StateId stateAt(const Entry* row) {
    constexpr unsigned ROW_SHIFT = slotBitsFor(STATE_BITS) + ENTRY_SHIFT;
    return static_cast<StateId>((reinterpret_cast<Entry>(row) >> ROW_SHIFT) & ((Entry{1} << STATE_BITS) - 1U));
  }
  unsigned slotBits() const { return slotBits_; }

  // The row of the state after the one of `row`, for X's top 32 bits
  // `high`, or nullptr where they leave the state undecided; then
  // nextByAll() gives it from the whole of X. SLOT_BITS: slotBits().
  template <unsigned SLOT_BITS>
  const Entry* next(const Entry* row, std::uint32_t high) const {
    const Entry entry = row[high >> (32U - SLOT_BITS)];
    if ((entry & CUT) == 0) [[likely]] {
      return reinterpret_cast<const Entry*>(entry);
    }
    return decideByHigh(row, entry, high);
  }
  const Entry* nextByAll(const Entry* row, std::uint64_t bits) const { return rowOf(draw(stateOf(row), bits)); }

  // The plain rule by state number, for tests: the state after `state` for
  // the 64 bits X.
  StateId draw(StateId state, std::uint64_t bits) const;

 private:
  static constexpr Entry CUT = 1;
  static constexpr unsigned ENTRY_SHIFT = sizeof(Entry) == 8 ? 3 : 2;
  static_assert(sizeof(Entry) == std::size_t{1} << ENTRY_SHIFT);
  // The state a cut slot gives by X's top half, or nullptr where that half
  // does not decide it.
  const Entry* decideByHigh(const Entry* row, Entry entry, std::uint32_t high) const;

  std::size_t states_;
  unsigned slotBits_;
  // [state][slot]: the next state's row, or that of the first state the
  // slot can give, with CUT; aligned to the size of 2^stateBits rows.
  std::unique_ptr<Entry[]> storage_;
  Entry* guide_;
  // [state][to]: `to` is drawn for X below its bound and at or above the
  // bound before it; the row's last state of positive probability takes
  // every X above.
  std::vector<std::uint64_t> bounds_;
  std::vector<StateId> last_;
};

}  // namespace lagfit
