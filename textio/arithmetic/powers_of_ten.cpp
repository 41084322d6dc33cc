// Builds the 128-bit powers of ten at compile time from exact integer
// arithmetic. Positive powers come from 5^p held exactly; negative powers
// from floor(2^1024 / 5^k), whose leading 128 bits are those of 5^-k because
// floor(floor(x) / 5) = floor(x / 5). The powers of two of 10^p = 5^p * 2^p
// only move the binary exponent.
#include "textio/arithmetic/powers_of_ten.h"

#include "textio/arithmetic/big_unsigned.h"

namespace textio {

namespace {

constexpr std::size_t TABLE_SIZE = LARGEST_TABLE_POWER - SMALLEST_TABLE_POWER + 1;
constexpr std::uint32_t RECIPROCAL_SCALE = 1024;  // bits of the fixed point for 5^-k

// The 32 bits of x starting at bit position `shift` (which may be negative:
// the bits below zero are zeros).
constexpr std::uint64_t bitsFrom(const BigUnsigned& x, std::int32_t shift) {
  const auto wordAt = [&x](std::size_t index) -> std::uint64_t { return index < x.size ? x.words[index] : 0; };
  if (shift < 0) {
    const std::int32_t up = -shift;
    if (up >= 32) return 0;
    return (wordAt(0) << up) & 0xFFFFFFFFU;
  }
  const auto index = static_cast<std::size_t>(shift / 32);
  const std::int32_t offset = shift % 32;
  const std::uint64_t pair = (wordAt(index + 1) << 32) | wordAt(index);
  return (pair >> offset) & 0xFFFFFFFFU;
}

// The top 128 bits of x, truncated (or x moved up when it is shorter).
constexpr Uint128 top128(const BigUnsigned& x) {
  const std::int32_t shift = static_cast<std::int32_t>(bitLength(x)) - 128;
  Uint128 entry;
  entry.low = bitsFrom(x, shift) | (bitsFrom(x, shift + 32) << 32);
  entry.high = bitsFrom(x, shift + 64) | (bitsFrom(x, shift + 96) << 32);
  return entry;
}

struct Table {
  std::array<Uint128, TABLE_SIZE> entries{};
  bool exponentsAgree = true;  // floorLog2OfPowerOfTen matches every entry
};

constexpr Table makeTable() {
  Table table;
  BigUnsigned power = bigFromSmall(1);
  for (std::int32_t p = 0; p <= LARGEST_TABLE_POWER; ++p) {
    table.entries[static_cast<std::size_t>(p - SMALLEST_TABLE_POWER)] = top128(power);
    const auto floorLog2 = p + static_cast<std::int32_t>(bitLength(power)) - 1;
    if (floorLog2OfPowerOfTen(p) != floorLog2) table.exponentsAgree = false;
    multiplyAdd(power, 5, 0);
  }
  BigUnsigned reciprocal = bigFromSmall(1);
  shiftLeft(reciprocal, RECIPROCAL_SCALE);
  for (std::int32_t k = 1; k <= -SMALLEST_TABLE_POWER; ++k) {
    divideBy(reciprocal, 5);
    table.entries[static_cast<std::size_t>(-k - SMALLEST_TABLE_POWER)] = top128(reciprocal);
    const auto floorLog2 =
        -k + static_cast<std::int32_t>(bitLength(reciprocal)) - 1 - static_cast<std::int32_t>(RECIPROCAL_SCALE);
    if (floorLog2OfPowerOfTen(-k) != floorLog2) table.exponentsAgree = false;
  }
  return table;
}

constexpr Table TABLE = makeTable();
static_assert(TABLE.exponentsAgree);

}  // namespace

constexpr std::array<Uint128, TABLE_SIZE> POWERS_OF_TEN_128 = TABLE.entries;

}  // namespace textio
