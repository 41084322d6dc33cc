// Fixed-capacity unsigned integers (see big_unsigned.h). Callers keep every
// result within the capacity; the word arrays are indexed only below it.
#include "textio/big_unsigned.h"

#include <bit>
#include <cassert>

namespace textio {

namespace {

constexpr std::uint32_t LARGEST_FIVE_POWER = 13;  // 5^13 is the largest power of five below 2^32
constexpr std::uint32_t POWERS_OF_FIVE[LARGEST_FIVE_POWER + 1] = {
    1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125, 9765625, 48828125, 244140625, 1220703125};

// Takes a 0 as well, so a caller that pushes one has to fill it or drop it again to keep the top
// word nonzero.
void push(BigUnsigned& x, std::uint32_t word) {
  assert(x.size < BigUnsigned::CAPACITY);
  x.words[x.size++] = word;
}

}  // namespace

// Zero becomes a number with no words; 2^32 + 5 becomes the words 5, 1.
BigUnsigned bigFromSmall(std::uint64_t value) {
  BigUnsigned x;
  while (value != 0) {
    push(x, static_cast<std::uint32_t>(value));
    value >>= 32;
  }
  return x;
}

// An empty x skips the loop and takes the addend as its first word. With a nonempty x the factor
// must not be 0, since zero words are not trimmed here.
void multiplyAdd(BigUnsigned& x, std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (std::size_t i = 0; i < x.size; ++i) {
    // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is still below 2^64, and the carry stays below
    // 2^32.
    const std::uint64_t product = static_cast<std::uint64_t>(x.words[i]) * factor + carry;
    x.words[i] = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) push(x, static_cast<std::uint32_t>(carry));
}

void multiplyBy(BigUnsigned& x, std::uint64_t factor) {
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
  // Adding word i of upper to word i + 1 of x is the shift by 32 bits. For x = 3 and factor = 2^32
  // + 2, x becomes 6, upper is 3, and the result is the words 6, 3.
  for (std::size_t i = 0; i < upper.size || carry != 0; ++i) {
    const std::size_t target = i + 1;
    if (target >= x.size) push(x, 0);
    const std::uint64_t sum =
        static_cast<std::uint64_t>(x.words[target]) + (i < upper.size ? upper.words[i] : 0) + carry;
    x.words[target] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
  while (x.size > 0 && x.words[x.size - 1] == 0) --x.size;
}

// An exponent of 30 takes two steps of 5^13 and a last one of 5^4 = 625.
void multiplyByPowerOfFive(BigUnsigned& x, std::uint32_t exponent) {
  for (; exponent >= LARGEST_FIVE_POWER; exponent -= LARGEST_FIVE_POWER) {
    multiplyAdd(x, POWERS_OF_FIVE[LARGEST_FIVE_POWER], 0);
  }
  if (exponent != 0) multiplyAdd(x, POWERS_OF_FIVE[exponent], 0);
}

void shiftLeft(BigUnsigned& x, std::uint32_t bits) {
  if (x.size == 0) return;
  const std::size_t wordShift = bits / 32;
  const std::uint32_t bitShift = bits % 32;
  assert(x.size + wordShift + 1 <= BigUnsigned::CAPACITY);
  // Skipped for 0, because shifting a 32-bit word right by 32 is undefined.
  if (bitShift != 0) {
    push(x, 0);
    // Goes from the top down, as each word needs the old value of the one below it.
    for (std::size_t i = x.size - 1; i > 0; --i) {
      x.words[i] = (x.words[i] << bitShift) | (x.words[i - 1] >> (32 - bitShift));
    }
    x.words[0] <<= bitShift;
    if (x.words[x.size - 1] == 0) --x.size;
  }
  if (wordShift != 0) {
    // Also from the top down, so that no word is overwritten before it has moved.
    for (std::size_t i = x.size; i-- > 0;) x.words[i + wordShift] = x.words[i];
    for (std::size_t i = 0; i < wordShift; ++i) x.words[i] = 0;
    x.size += wordShift;
  }
}

std::uint32_t bitLength(const BigUnsigned& x) {
  if (x.size == 0) return 0;
  return static_cast<std::uint32_t>(32 * (x.size - 1)) +
         static_cast<std::uint32_t>(std::bit_width(x.words[x.size - 1]));
}

// The sizes decide first, which holds only while neither number has a zero top word.
int compare(const BigUnsigned& a, const BigUnsigned& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (std::size_t i = a.size; i-- > 0;) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace textio
