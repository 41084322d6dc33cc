// The values of the table as the views show them.
#include <gtest/gtest.h>

#include "lagplot/reading/lag_table.h"

namespace {

TEST(LagTable, ValuesAreShownAsPlainDecimals) {
  EXPECT_EQ(lagplot::valueText(8600), "0.8600");
  EXPECT_EQ(lagplot::valueText(10000), "1.0000");
  EXPECT_EQ(lagplot::valueText(-2500), "-0.2500");
  EXPECT_EQ(lagplot::valueText(-33750), "-3.3750");
  EXPECT_EQ(lagplot::valueText(999999), "99.9999");
  EXPECT_EQ(lagplot::valueText(0), "0.0000");
  EXPECT_EQ(lagplot::valueText(lagplot::MISSING_VALUE), "*******");
}

}  // namespace
