// The 64 x 64-bit product from 32-bit halves, used where the compiler has no
// 128-bit integer, against the exact product.
#include "textio/arithmetic/wide_multiply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// The product by long multiplication in 16-bit digits, each step exact in
// 64 bits.
textio::Uint128 schoolbookProduct(std::uint64_t a, std::uint64_t b) {
  // Column k holds the 16 bits of weight 2^(16k), so digit i of a times digit j of b belongs in
  // column i + j.
  std::uint64_t digits[8] = {};
  for (int i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 4; ++j) {
      // The largest sum is 65535 + 65535 * 65535 + 65535 = 2^32 - 1, so the carry fits in 16 bits
      // again.
      const std::uint64_t current = digits[i + j] + ((a >> (16 * i)) & 0xFFFFU) * ((b >> (16 * j)) & 0xFFFFU) + carry;
      digits[i + j] = current & 0xFFFFU;
      carry = current >> 16;
    }
    // Earlier rows reach column i + 3 at most, so this column is still zero and needs no further
    // carry.
    digits[i + 4] += carry;
  }
  textio::Uint128 product;
  for (int k = 0; k < 4; ++k) {
    product.low |= digits[k] << (16 * k);
    product.high |= digits[k + 4] << (16 * k);
  }
  return product;
}

TEST(WideMultiply, HalvesGiveTheExactProduct) {
  // A fixed seed, so a failing pair comes back on the next run.
  std::mt19937_64 random(7);
  // Values at the borders of the 32-bit halves, where carries between the partial products begin
  // or are largest.
  const std::uint64_t edges[] = {0, 1, 0xFFFFFFFFU, 0x100000000U, 0xFFFFFFFFFFFFFFFFU, 0x8000000000000000U};
  for (std::uint64_t a : edges) {
    for (std::uint64_t b : edges) {
      const textio::Uint128 expected = schoolbookProduct(a, b);
      const textio::Uint128 halves = textio::multiply64ByHalves(a, b);
      const textio::Uint128 chosen = textio::multiply64(a, b);
      EXPECT_EQ(halves.high, expected.high) << a << " * " << b;
      EXPECT_EQ(halves.low, expected.low) << a << " * " << b;
      EXPECT_EQ(chosen.high, expected.high) << a << " * " << b;
      EXPECT_EQ(chosen.low, expected.low) << a << " * " << b;
    }
  }
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t a = random();
    // The shift of 0 to 63 bits makes short factors as common as long ones.
    const std::uint64_t b = random() >> (random() % 64);
    const textio::Uint128 expected = schoolbookProduct(a, b);
    const textio::Uint128 halves = textio::multiply64ByHalves(a, b);
    ASSERT_EQ(halves.high, expected.high) << a << " * " << b;
    ASSERT_EQ(halves.low, expected.low) << a << " * " << b;
  }
}

}  // namespace
