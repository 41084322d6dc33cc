// The default tolerance of each row from the decimals its entries are
// written with, as lagtable's reader cut their texts.
#include "lagcheck/analysis/written_precision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lagcheck/analysis/stochasticity.h"
#include "tests/lagcheck/support/checked_file.h"

namespace {

TEST(WrittenPrecision, EachRowsToleranceFollowsItsMostPreciseEntry) {
  const auto reading = lagcheck::testing::checkBytes(
                           "3 1\n"
                           ".5 .25 .25\n"                      // 2 decimals: 3 x 0.5e-2
                           "0.333333 0.333333 0.333334\n"      // 6 decimals: 3 x 0.5e-6
                           "0.3333333 0.3333333 0.3333334\n")  // 7 decimals: below the least
                           .reading;
  EXPECT_EQ(lagcheck::tolerancesFromPrecision(reading),
            (std::vector<double>{0.015, 1.5e-6, lagcheck::DEFAULT_TOLERANCE}));
  EXPECT_EQ(lagcheck::tolerancesFromPrecision(lagcheck::testing::checkBytes("2 1\n1 0\n0 1\n").reading),
            std::vector<double>(2, lagcheck::DEFAULT_TOLERANCE));
  // Twelve states with 6 decimals: 12 × 0.5 × 10^-6.
  std::string twelve = "12 1\n";
  for (int row = 0; row < 12; ++row) twelve += "0.083333 " + std::string("11*0.083333\n");
  EXPECT_EQ(lagcheck::tolerancesFromPrecision(lagcheck::testing::checkBytes(twelve).reading),
            std::vector<double>(12, 6e-6));
}

}  // namespace
