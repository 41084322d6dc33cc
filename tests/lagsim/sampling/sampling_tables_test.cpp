// The alias tables hold each outcome's weight exactly, and a draw falls in
// the bucket of its top bits and on the side of the threshold its low bits
// say.
#include "lagsim/sampling/sampling_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "lagsim/sampling/quantised_weights.h"

namespace lagsim {
namespace {

// The units each outcome takes in the buckets of the row: its own bucket
// below the threshold, and what is above the threshold of buckets it is the
// alias of.
std::vector<std::uint64_t> unitsOfOutcomes(const SamplingTables& tables, std::size_t row) {
  const std::size_t buckets = std::size_t{1} << tables.bucketBits();
  const std::uint64_t capacity = tables.valueMask() + 1;
  std::vector<std::uint64_t> units(buckets, 0);
  for (std::size_t bucket = 0; bucket < buckets; ++bucket) {
    const std::size_t at = (row << tables.bucketBits()) + bucket;
    EXPECT_LE(tables.thresholds()[at], capacity);
    units[bucket] += tables.thresholds()[at];
    units[tables.aliases()[at]] += capacity - tables.thresholds()[at];
  }
  return units;
}

TEST(SamplingTables, EveryOutcomeTakesExactlyItsWeight) {
  std::vector<std::vector<double>> rows{{1.0}, {0.5, 0.5}, {0.1, 0.2, 0.7}, {0.0, 0.0, 1.0}, {0.25, 0.0, 0.75}};
  std::vector<double> many(80);
  for (std::size_t j = 0; j < many.size(); ++j) many[j] = static_cast<double>((j * 37) % 11);
  rows.push_back(many);
  std::vector<double> oneHeavy(MAX_OUTCOMES, 1e-6);
  oneHeavy[5] = 1.0;
  rows.push_back(oneHeavy);
  for (const std::vector<double>& row : rows) {
    const std::vector<std::uint64_t> weights = quantisedWeights(row);
    const SamplingTables tables({weights, weights});
    EXPECT_EQ(tables.outcomeCount(), row.size());
    EXPECT_GE(tables.bucketBits(), 1U);
    EXPECT_GE(std::size_t{1} << tables.bucketBits(), row.size());
    for (std::size_t copy = 0; copy < 2; ++copy) {
      std::vector<std::uint64_t> units = unitsOfOutcomes(tables, copy);
      for (std::size_t j = row.size(); j < units.size(); ++j) EXPECT_EQ(units[j], 0U) << "padding outcome " << j;
      units.resize(row.size());
      EXPECT_EQ(units, weights) << row.size() << " outcomes";
    }
  }
}

TEST(SamplingTables, DrawsPickBucketAndSide) {
  // Three outcomes in four buckets of 2^61 units: bucket 3 is padding.
  const SamplingTables tables({quantisedWeights({0.125, 0.125, 0.75})});
  ASSERT_EQ(tables.bucketBits(), 2U);
  const std::uint64_t capacity = std::uint64_t{1} << 61U;
  const auto draw = [](std::uint64_t bucket, std::uint64_t value) { return (bucket << 62U) | value; };
  // Outcome 0 fills half of bucket 0; its alias is outcome 2.
  EXPECT_EQ(tables.thresholds()[0], capacity / 2);
  EXPECT_EQ(tables.pick(0, draw(0, capacity / 2 - 1)), 0);
  EXPECT_EQ(tables.pick(0, draw(0, capacity / 2)), 2);
  // Bit 61 is not used.
  EXPECT_EQ(tables.pick(0, draw(0, capacity / 2 - 1) | capacity), 0);
  EXPECT_EQ(tables.pick(0, draw(3, 0)), 2);
  EXPECT_EQ(tables.pick(0, draw(2, capacity - 1)), 2);
}

}  // namespace
}  // namespace lagsim
