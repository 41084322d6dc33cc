// lagtable's table as lagcheck forms it: the lag whose product traps, with
// the run-time's report, and the fields that F7.4 shows as asterisks.
#include "lagcheck/analysis/table_powers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::formLagTable;
using lagcheck::testing::matrixOfRows;

TEST(TablePowers, AnOverflowEndsTheRunAtTheLagOfItsProduct) {
  const std::vector<std::string> overflow{"run-time error M6104: MATH", "- floating-point error: overflow"};
  // All ones: lag L holds 3^(L-1), above the largest double from L = 648.
  const auto threes = formLagTable(matrixOfRows({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), 1000);
  ASSERT_TRUE(threes.trap.has_value());
  EXPECT_EQ(threes.trap->lag, 648);
  EXPECT_EQ(threes.trap->report, overflow);
  EXPECT_FALSE(threes.asterisks.has_value());
  EXPECT_FALSE(formLagTable(matrixOfRows({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), 647).trap.has_value());
  // Infinity times zero is invalid, but the overflow before it is reported.
  const auto invalid = formLagTable(matrixOfRows({{1e308, 0}, {1e308, 1e308}}), 3);
  ASSERT_TRUE(invalid.trap.has_value());
  EXPECT_EQ(invalid.trap->lag, 2);
  EXPECT_EQ(invalid.trap->report, overflow);
}

TEST(TablePowers, FieldsOutsideF74AreCountedFromTheirFirstLag) {
  // p(1,1) = 1.5^L reaches 99.99995, which F7.4 rounds to 100.0000, at L = 12.
  const auto growing = formLagTable(matrixOfRows({{1.5, 0}, {0, 1}}), 20);
  ASSERT_TRUE(growing.asterisks.has_value());
  EXPECT_EQ(growing.asterisks->count, 9);
  EXPECT_EQ(growing.asterisks->firstLag, 12);
  EXPECT_EQ(growing.asterisks->row, 0U);
  EXPECT_EQ(growing.asterisks->column, 0U);
  EXPECT_EQ(growing.asterisks->value, 129.746337890625);
  // -9.99995 and below do not fit either; the first is found row by row.
  const auto negative = formLagTable(matrixOfRows({{1, 0}, {0, -10}}), 1);
  ASSERT_TRUE(negative.asterisks.has_value());
  EXPECT_EQ(negative.asterisks->count, 1);
  EXPECT_EQ(negative.asterisks->row, 1U);
  EXPECT_FALSE(formLagTable(matrixOfRows({{.5, .5}, {99.99994, 0}}), 1).asterisks.has_value());
  EXPECT_FALSE(formLagTable(lagcheck::testing::threeStateChain(), 1000).asterisks.has_value());
}

}  // namespace
