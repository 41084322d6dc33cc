// Builds the 128-bit powers of ten at compile time. Positive powers come from
// 5^p held exactly; negative powers from floor(2^1024 / 5^k), whose leading
// 128 bits are those of 5^-k because floor(floor(x) / 5) = floor(x / 5).
#include "textio/powers_of_ten_128.h"

#include <cstddef>

namespace textio {

namespace {

constexpr std::size_t TABLE_SIZE = LARGEST_TABLE_POWER - SMALLEST_TABLE_POWER + 1;
constexpr int RECIPROCAL_SCALE = 1024;                         // bits of the fixed point for 5^-k
constexpr std::size_t LIMB_COUNT = RECIPROCAL_SCALE / 32 + 1;  // also holds 5^308 (716 bits)

struct Limbs {
  std::uint32_t words[LIMB_COUNT] = {};
  std::size_t size = 0;
};

constexpr int bitLength(const Limbs& x) {
  const std::uint32_t top = x.words[x.size - 1];
  int bits = 0;
  while (bits < 32 && (top >> bits) != 0) ++bits;
  return static_cast<int>(32 * (x.size - 1)) + bits;
}

constexpr std::uint32_t wordAt(const Limbs& x, std::size_t index) { return index < x.size ? x.words[index] : 0; }

// The 32 bits of x starting at bit position `shift` (which may be negative:
// the bits below zero are zeros).
constexpr std::uint64_t bitsFrom(const Limbs& x, int shift) {
  if (shift < 0) {
    const int up = -shift;
    if (up >= 32) return 0;
    return (static_cast<std::uint64_t>(wordAt(x, 0)) << up) & 0xFFFFFFFFU;
  }
  const auto index = static_cast<std::size_t>(shift / 32);
  const int offset = shift % 32;
  const std::uint64_t pair = (static_cast<std::uint64_t>(wordAt(x, index + 1)) << 32) | wordAt(x, index);
  return (pair >> offset) & 0xFFFFFFFFU;
}

// The top 128 bits of x, truncated (or x moved up when it is shorter).
constexpr PowerOfTen128 top128(const Limbs& x) {
  const int shift = bitLength(x) - 128;
  PowerOfTen128 entry{0, 0};
  entry.low = bitsFrom(x, shift) | (bitsFrom(x, shift + 32) << 32);
  entry.high = bitsFrom(x, shift + 64) | (bitsFrom(x, shift + 96) << 32);
  return entry;
}

constexpr void multiplyByFive(Limbs& x) {
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < x.size; ++i) {
    const std::uint64_t product = static_cast<std::uint64_t>(x.words[i]) * 5 + carry;
    x.words[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) x.words[x.size++] = static_cast<std::uint32_t>(carry);
}

constexpr void divideByFive(Limbs& x) {
  std::uint64_t remainder = 0;
  for (std::size_t i = x.size; i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | x.words[i];
    x.words[i] = static_cast<std::uint32_t>(current / 5);
    remainder = current % 5;
  }
  while (x.size > 1 && x.words[x.size - 1] == 0) --x.size;
}

struct Table {
  std::array<PowerOfTen128, TABLE_SIZE> entries{};
  bool exponentsAgree = true;  // binaryExponentOfTen matches every entry
};

constexpr Table makeTable() {
  Table table;
  Limbs power;
  power.words[0] = 1;
  power.size = 1;
  for (std::int32_t p = 0; p <= LARGEST_TABLE_POWER; ++p) {
    table.entries[static_cast<std::size_t>(p - SMALLEST_TABLE_POWER)] = top128(power);
    if (binaryExponentOfTen(p) != p + bitLength(power) - 1) table.exponentsAgree = false;
    multiplyByFive(power);
  }
  Limbs reciprocal;
  reciprocal.words[LIMB_COUNT - 1] = 1;
  reciprocal.size = LIMB_COUNT;
  for (std::int32_t k = 1; k <= -SMALLEST_TABLE_POWER; ++k) {
    divideByFive(reciprocal);
    table.entries[static_cast<std::size_t>(-k - SMALLEST_TABLE_POWER)] = top128(reciprocal);
    if (binaryExponentOfTen(-k) != -k + bitLength(reciprocal) - 1 - RECIPROCAL_SCALE) table.exponentsAgree = false;
  }
  return table;
}

constexpr Table TABLE = makeTable();
static_assert(TABLE.exponentsAgree);
static_assert(bitLength(Limbs{{1}, 1}) == 1);

}  // namespace

constexpr std::array<PowerOfTen128, TABLE_SIZE> POWERS_OF_TEN_128 = TABLE.entries;

}  // namespace textio
