// Vose's filling of the buckets, in the order sampling_tables.h states.
#include "lagsim/sampling/sampling_tables.h"

#include <deque>

namespace lagsim {

SamplingTables::SamplingTables(const std::vector<std::vector<std::uint64_t>>& weightRows)
    : rowCount_(weightRows.size()), outcomeCount_(weightRows.empty() ? 0 : weightRows.front().size()) {
  while ((std::size_t{1} << bucketBits_) < outcomeCount_) ++bucketBits_;
  // bucketBits_ starts at 1, so a single outcome still gets two buckets and the shift stays below
  // 64; 5 outcomes get 8 buckets.
  const std::size_t buckets = std::size_t{1} << bucketBits_;
  bucketShift_ = 64U - bucketBits_;
  const std::uint64_t capacity = std::uint64_t{1} << (63U - bucketBits_);
  valueMask_ = capacity - 1;
  thresholds_.assign(rowCount_ * buckets, 0);
  aliases_.assign(rowCount_ * buckets, 0);

  for (std::size_t row = 0; row < rowCount_; ++row) {
    std::vector<std::uint64_t> weights(weightRows[row]);
    weights.resize(buckets, 0);
    std::deque<std::size_t> small;
    std::deque<std::size_t> large;
    for (std::size_t outcome = 0; outcome < buckets; ++outcome) {
      (weights[outcome] < capacity ? small : large).push_back(outcome);
    }
    std::uint64_t* const thresholds = &thresholds_[row * buckets];
    std::uint8_t* const aliases = &aliases_[row * buckets];
    while (!small.empty() && !large.empty()) {
      const std::size_t filling = small.front();
      small.pop_front();
      const std::size_t giving = large.front();
      thresholds[filling] = weights[filling];
      aliases[filling] = static_cast<std::uint8_t>(giving);
      // This cannot wrap below zero: the giver holds at least a full bucket and gives at most one.
      // With weights of 1/2, 1/4 and 1/4 of the total, the empty bucket 3 takes 1/4 from outcome
      // 0, which keeps 1/4 and stays large.
      weights[giving] -= capacity - weights[filling];
      if (weights[giving] < capacity) {
        large.pop_front();
        small.push_back(giving);
      }
    }
    for (const std::size_t full : large) {
      // No masked draw reaches capacity, so pick takes the bucket itself here and does not read
      // the alias.
      thresholds[full] = capacity;
      aliases[full] = static_cast<std::uint8_t>(full);
    }
  }
}

}  // namespace lagsim
