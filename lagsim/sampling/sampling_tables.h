// Alias tables: a draw from a row of the chain, or from a start
// distribution, with one 64-bit random number, exactly at the row's whole
// weights (quantised_weights.h), in a few integer operations.
//
// A table of n outcomes has K buckets, K = 2^k the smallest power of two
// that is at least n and at least 2; each bucket holds 2^(63-k) units of
// weight, a threshold t and an alias. A draw r picks bucket i = r >> (64-k)
// and v = r mod 2^(63-k) (bit 63-k of r is not used); the outcome is i when
// v < t(i), else alias(i). Buckets from n on have t = 0.
//
// The buckets are filled as in Vose's method, in whole numbers: the
// outcomes, with weight 0 for those from n to K-1, go in two lists in
// ascending order, "small" when their weight is below a bucket's 2^(63-k),
// "large" otherwise. While both lists hold outcomes, the first small one s
// fills its own bucket: t(s) = w(s), alias(s) = the first large one l,
// whose weight becomes w(l) - (2^(63-k) - w(s)); l then moves to the end of
// the small list if its weight is now below 2^(63-k), and stays first in
// the large list otherwise. Every outcome left has exactly 2^(63-k) and a
// full bucket: t = 2^(63-k), alias itself. Outcome j then takes exactly
// w(j) of the 2^63 units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lagsim {

// The most outcomes of a table: a state is held in one byte.
inline constexpr std::size_t MAX_OUTCOMES = 128;

class SamplingTables {
 public:
  // One table per row of weights; every row has the same number of
  // outcomes, 1 to MAX_OUTCOMES, and sums to TOTAL_WEIGHT.
  explicit SamplingTables(const std::vector<std::vector<std::uint64_t>>& weightRows);

  std::size_t rowCount() const { return rowCount_; }
  std::size_t outcomeCount() const { return outcomeCount_; }
  unsigned bucketBits() const { return bucketBits_; }

  // The outcome of the draw in the table of the row.
  std::uint8_t pick(std::size_t row, std::uint64_t draw) const {
    const std::uint64_t bucket = draw >> bucketShift_;
    const std::size_t at = (row << bucketBits_) + static_cast<std::size_t>(bucket);
    return (draw & valueMask_) < thresholds_[at] ? static_cast<std::uint8_t>(bucket) : aliases_[at];
  }

  // The tables as plain arrays, for the loops that draw long paths:
  // bucket i of row r at (r << bucketBits) + i.
  const std::uint64_t* thresholds() const { return thresholds_.data(); }
  const std::uint8_t* aliases() const { return aliases_.data(); }
  unsigned bucketShift() const { return bucketShift_; }
  std::uint64_t valueMask() const { return valueMask_; }

 private:
  std::size_t rowCount_ = 0;
  std::size_t outcomeCount_ = 0;
  unsigned bucketBits_ = 1;
  unsigned bucketShift_ = 63;
  std::uint64_t valueMask_ = 0;
  std::vector<std::uint64_t> thresholds_;
  std::vector<std::uint8_t> aliases_;
};

}  // namespace lagsim
