// A fixed-capacity unsigned integer for the exact conversions both ways and
// for the table of powers of ten, which the compiler builds with it. The
// capacity holds the largest numbers any of them forms: an 800-digit
// significand (2658 bits) and the largest product of a 54-bit halfway
// significand with a power of five (5^1123 * 2^54, 2662 bits), shifted by
// one more bit, when decimal texts are rounded exactly; the integer part of
// the largest double (1024 bits) and the fraction of the smallest one times
// 10^9 (1104 bits) when doubles are written out exactly. Callers keep every
// result within the capacity; the words are indexed only below it.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace textio {

struct BigUnsigned {
  static constexpr std::size_t CAPACITY = 86;  // 32-bit words: 2752 bits
  std::uint32_t words[CAPACITY] = {};
  std::size_t size = 0;  // words in use, least significant first; the top one is not 0
};

constexpr void pushWord(BigUnsigned& x, std::uint32_t word) {
  assert(x.size < BigUnsigned::CAPACITY);
  x.words[x.size++] = word;
}

constexpr void dropZeroTopWords(BigUnsigned& x) {
  while (x.size > 0 && x.words[x.size - 1] == 0) --x.size;
}

constexpr BigUnsigned bigFromSmall(std::uint64_t value) {
  BigUnsigned x;
  while (value != 0) {
    pushWord(x, static_cast<std::uint32_t>(value));
    value >>= 32;
  }
  return x;
}

// x <- x * factor + addend.
constexpr void multiplyAdd(BigUnsigned& x, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; i < x.size; ++i) {
    const std::uint64_t product = static_cast<std::uint64_t>(x.words[i]) * factor + carry;
    x.words[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) pushWord(x, static_cast<std::uint32_t>(carry));
}

// x <- x * factor.
constexpr void multiplyBy(BigUnsigned& x, std::uint64_t factor) {
  const auto low = static_cast<std::uint32_t>(factor);
  const auto high = static_cast<std::uint32_t>(factor >> 32);
  if (high == 0) {
    multiplyAdd(x, low, 0);
    return;
  }
  // x * factor = x * low + (x * high) << 32, formed from the top word down.
  BigUnsigned upper = x;
  multiplyAdd(upper, high, 0);
  multiplyAdd(x, low, 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < upper.size || carry != 0; ++i) {
    const std::size_t target = i + 1;
    if (target >= x.size) pushWord(x, 0);
    const std::uint64_t sum =
        static_cast<std::uint64_t>(x.words[target]) + (i < upper.size ? upper.words[i] : 0) + carry;
    x.words[target] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  dropZeroTopWords(x);
}

constexpr void multiplyByPowerOfFive(BigUnsigned& x, std::uint32_t exponent) {
  constexpr std::uint32_t LARGEST_WORD_POWER = 13;  // 5^13 is the largest power of five below 2^32
  constexpr std::uint32_t FIVE_TO_THE_LARGEST_WORD_POWER = 1220703125;
  for (; exponent >= LARGEST_WORD_POWER; exponent -= LARGEST_WORD_POWER) {
    multiplyAdd(x, FIVE_TO_THE_LARGEST_WORD_POWER, 0);
  }
  std::uint32_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  if (rest != 1) multiplyAdd(x, rest, 0);
}

// x <- floor(x / divisor); returns the remainder. divisor must not be 0.
constexpr std::uint32_t divideBy(BigUnsigned& x, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (std::size_t i = x.size; i-- > 0;) {
    const std::uint64_t current = (remainder << 32) | x.words[i];
    x.words[i] = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  dropZeroTopWords(x);
  return static_cast<std::uint32_t>(remainder);
}

constexpr void shiftLeft(BigUnsigned& x, std::uint32_t bits) {
  if (x.size == 0) return;
  const std::size_t wordShift = bits / 32;
  const std::uint32_t bitShift = bits % 32;
  assert(x.size + wordShift + 1 <= BigUnsigned::CAPACITY);
  if (bitShift != 0) {
    pushWord(x, 0);
    for (std::size_t i = x.size - 1; i > 0; --i) {
      x.words[i] = (x.words[i] << bitShift) | (x.words[i - 1] >> (32 - bitShift));
    }
    x.words[0] <<= bitShift;
    if (x.words[x.size - 1] == 0) --x.size;
  }
  if (wordShift != 0) {
    for (std::size_t i = x.size; i-- > 0;) x.words[i + wordShift] = x.words[i];
    for (std::size_t i = 0; i < wordShift; ++i) x.words[i] = 0;
    x.size += wordShift;
  }
}

// Removes the bits of x from `position` upwards, which must be below 2^32
// in value, and returns them.
constexpr std::uint32_t takeBitsFrom(BigUnsigned& x, std::uint32_t position) {
  const std::size_t word = position / 32;
  const std::uint32_t bit = position % 32;
  if (word >= x.size) return 0;
  const std::uint64_t low = x.words[word];
  const std::uint64_t high = word + 1 < x.size ? x.words[word + 1] : 0;
  const std::uint64_t above = ((high << 32) | low) >> bit;
  x.words[word] &= (1U << bit) - 1U;
  x.size = word + 1;
  dropZeroTopWords(x);
  return static_cast<std::uint32_t>(above);
}

constexpr std::uint32_t bitLength(const BigUnsigned& x) {
  if (x.size == 0) return 0;
  return static_cast<std::uint32_t>(32 * (x.size - 1)) +
         static_cast<std::uint32_t>(std::bit_width(x.words[x.size - 1]));
}

// -1, 0 or 1 as a is below, equal to or above b.
constexpr int compare(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (std::size_t i = a.size; i-- > 0;) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace textio
