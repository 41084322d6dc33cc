// The product's order of operations, rounding and trap, bit for bit.
#include "lagtable/matrix_powers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "lagtable/transition_matrix.h"
#include "tests/support/fake_platform.h"

namespace {

using lagtable::MAX_STATES;

// Storage is the full MAX_STATES square whatever order is multiplied, so a test can fill the area
// outside the leading block and look at it afterwards.
std::vector<double> matrix(double fill = 0.0) { return std::vector<double>(MAX_STATES * MAX_STATES, fill); }

// Indices count from 1 and columns are contiguous: (2, 1) is offset 1, while (1, 2) is offset
// MAX_STATES.
double& at(std::vector<double>& m, int i, int j) { return m[static_cast<std::size_t>((i - 1) + MAX_STATES * (j - 1))]; }

// The leading dimension stays MAX_STATES for every n; n only selects the leading block. All three
// vectors must therefore have the full size that matrix() gives them.
void multiply(const std::vector<double>& a, const std::vector<double>& b, std::vector<double>& c, int n) {
  lagtable::multiplyMatrices(MAX_STATES, a.data(), b.data(), c.data(), n);
}

// Fused and unfused evaluation differ here: A(1,2)·B(2,1) = 1 − 2^−60 rounds
// to 1 before it meets the running sum −1, so the stored result is exactly
// +0.0; a fused multiply-add would keep −2^−60.
TEST(MultiplyMatrices, RoundsEachProductBeforeTheSum) {
  auto a = matrix();
  auto b = matrix();
  auto c = matrix();
  at(a, 1, 1) = -1.0;
  at(b, 1, 1) = 1.0;
  at(a, 1, 2) = 0x1.00000004p0;  // 1 + 2^-30
  at(b, 2, 1) = 0x1.fffffff8p-1;  // 1 - 2^-30
  multiply(a, b, c, 2);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(at(c, 1, 1)), 0U) << at(c, 1, 1);
}

// Ascending k from +0.0: 1e16 + 1 rounds back to 1e16, so the 1 survives
// only where it comes after the two large terms have cancelled.
TEST(MultiplyMatrices, AddsInAscendingOrder) {
  auto a = matrix();
  // With B all ones, C(1,1) is the plain sum of the first three elements of row 1 of A, so their
  // order alone decides the result.
  auto b = matrix(1.0);
  auto c = matrix();
  at(a, 1, 1) = 1e16;
  at(a, 1, 2) = 1.0;
  at(a, 1, 3) = -1e16;
  multiply(a, b, c, 3);
  EXPECT_EQ(at(c, 1, 1), 0.0);
  // A(1,3) still holds -1e16, so the terms are now 1, 1e16, -1e16: the 1 is lost when 1e16 is
  // added, and the sum is 0.
  at(a, 1, 1) = 1.0;
  at(a, 1, 2) = 1e16;
  multiply(a, b, c, 3);
  EXPECT_EQ(at(c, 1, 1), 0.0);
  at(a, 1, 1) = 1e16;
  at(a, 1, 2) = -1e16;
  at(a, 1, 3) = 1.0;
  multiply(a, b, c, 3);
  EXPECT_EQ(at(c, 1, 1), 1.0);
}

TEST(MultiplyMatrices, SingleElementAndZeroSums) {
  auto a = matrix();
  auto b = matrix();
  // The 7.0 would show up in the result if the product were added to C instead of replacing it.
  auto c = matrix(7.0);
  at(a, 1, 1) = 0.1;
  at(b, 1, 1) = 0.3;
  multiply(a, b, c, 1);
  EXPECT_EQ(at(c, 1, 1), 0.1 * 0.3);
  at(a, 1, 1) = -0.0;
  multiply(a, b, c, 1);
  // The product is -0.0, and adding it to a start of +0.0 gives +0.0. An equality check could not
  // tell the two zeros apart, so the sign bit is tested.
  EXPECT_FALSE(std::signbit(at(c, 1, 1)));
}

TEST(MultiplyMatrices, TouchesOnlyTheLeadingBlock) {
  auto a = matrix(0.5);
  auto b = matrix(0.25);
  auto c = matrix(9.0);
  multiply(a, b, c, 3);
  for (int i = 1; i <= MAX_STATES; ++i) {
    for (int j = 1; j <= MAX_STATES; ++j) {
      // Inside the block each element is 3 · 0.5 · 0.25 = 0.375, exact in binary; the 9.0 must
      // survive everywhere else.
      EXPECT_EQ(at(c, i, j), i <= 3 && j <= 3 ? 0.375 : 9.0) << i << "," << j;
    }
  }
  // Orders of zero and below must leave C as the previous product left it.
  multiply(a, b, c, 0);
  multiply(a, b, c, -4);
  EXPECT_EQ(at(c, 1, 1), 0.375);
}

TEST(MultiplyMatrices, IdentityStaysExact) {
  auto identity = matrix();
  for (int i = 1; i <= MAX_STATES; ++i) at(identity, i, i) = 1.0;
  auto power = identity;
  auto next = matrix();
  for (int lag = 0; lag < 5; ++lag) {
    multiply(power, identity, next, MAX_STATES);
    // After the swap, power holds the newest product and next the old operand, which the following
    // pass overwrites; input and output are never the same vector.
    power.swap(next);
  }
  EXPECT_EQ(power, identity);
}

TEST(MultiplyMatrices, SubnormalProductsAreSilent) {
  auto a = matrix();
  auto b = matrix();
  auto c = matrix();
  at(a, 1, 1) = 1e-200;
  at(b, 1, 1) = 1e-200;
  testsupport::FakePlatform platform;
  // The exact product 1e-400 lies below the smallest subnormal and becomes zero. An empty status
  // means the run was not ended by the underflow.
  const auto status = testsupport::runInRunTime(platform, [&] { multiply(a, b, c, 1); });
  EXPECT_FALSE(status.has_value());
  EXPECT_EQ(at(c, 1, 1), 0.0);
  EXPECT_EQ(platform.standardError, "");
}

TEST(MultiplyMatrices, OverflowEndsTheRunWithTheMathReport) {
  auto a = matrix();
  auto b = matrix();
  auto c = matrix();
  at(a, 1, 1) = 1e200;
  at(b, 1, 1) = 1e200;
  testsupport::FakePlatform platform;
  const auto status = testsupport::runInRunTime(platform, [&] { multiply(a, b, c, 1); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(platform.standardError, "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n");
  EXPECT_EQ(platform.standardOutput, "");
}

}  // namespace
