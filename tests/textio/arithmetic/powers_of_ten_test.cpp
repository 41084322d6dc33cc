// The table of 128-bit powers of ten and the two exponent estimates, checked
// against exact big-integer inequalities (products only, no division) over
// the whole range that the conversions both ways use.
#include "textio/arithmetic/powers_of_ten.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A natural number in little-endian 32-bit limbs.
using Natural = std::vector<std::uint32_t>;

Natural natural(std::uint64_t value) {
  return {static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
}

Natural natural(textio::Uint128 value) {
  Natural result = natural(value.low);
  const Natural high = natural(value.high);
  result.insert(result.end(), high.begin(), high.end());
  return result;
}

void multiply(Natural& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : number) {
    const std::uint64_t current = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(current);
    carry = current >> 32;
  }
  if (carry != 0) number.push_back(static_cast<std::uint32_t>(carry));
}

void multiplyByPowerOfTen(Natural& number, std::int32_t power) {
  for (; power >= 9; power -= 9) multiply(number, 1000000000U);
  for (; power > 0; --power) multiply(number, 10);
}

void multiplyByPowerOfTwo(Natural& number, std::int32_t power) {
  for (; power >= 31; power -= 31) multiply(number, 1U << 31);
  for (; power > 0; --power) multiply(number, 2);
}

// -1, 0 or 1 as a is below, equal to or above b.
int compare(Natural a, Natural b) {
  while (!a.empty() && a.back() == 0) a.pop_back();
  while (!b.empty() && b.back() == 0) b.pop_back();
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// -1, 0 or 1 as m * 2^twos is below, equal to or above 10^tens.
int compareWithPowerOfTen(Natural m, std::int32_t twos, std::int32_t tens) {
  Natural power{1};
  if (twos >= 0) {
    multiplyByPowerOfTwo(m, twos);
  } else {
    multiplyByPowerOfTwo(power, -twos);
  }
  if (tens >= 0) {
    multiplyByPowerOfTen(power, tens);
  } else {
    multiplyByPowerOfTen(m, -tens);
  }
  return compare(m, power);
}

TEST(PowersOfTen, EachEntryIsTheCutOffTop128Bits) {
  for (std::int32_t p = textio::SMALLEST_TABLE_POWER; p <= textio::LARGEST_TABLE_POWER; ++p) {
    const textio::Uint128 entry = textio::powerOfTen128(p);
    const std::int32_t exponent = textio::floorLog2OfPowerOfTen(p) - 127;
    ASSERT_NE(entry.high >> 63, 0U) << "not normalised at 10^" << p;
    ASSERT_LE(compareWithPowerOfTen(natural(entry), exponent, p), 0) << "too large at 10^" << p;
    textio::Uint128 next = entry;
    if (++next.low == 0) ++next.high;
    Natural above = natural(next);
    if (next.high == 0) above.push_back(1);  // the entry was all ones
    const int nextComparison = compareWithPowerOfTen(above, exponent, p);
    ASSERT_GT(nextComparison, 0) << "too small at 10^" << p;
    const bool exact = compareWithPowerOfTen(natural(entry), exponent, p) == 0;
    EXPECT_EQ(exact, p >= 0 && p <= textio::LARGEST_EXACT_TABLE_POWER) << "10^" << p;
  }
}

TEST(PowersOfTen, DecimalExponentOfEveryBinade) {
  for (std::int32_t e = -1100; e <= 1100; ++e) {
    const std::int32_t k = textio::floorLog10OfPowerOfTwo(e);
    ASSERT_GE(compareWithPowerOfTen(Natural{1}, e, k), 0) << "10^" << k << " above 2^" << e;
    ASSERT_LT(compareWithPowerOfTen(Natural{1}, e, k + 1), 0) << "10^" << k + 1 << " not above 2^" << e;
  }
}

}  // namespace
