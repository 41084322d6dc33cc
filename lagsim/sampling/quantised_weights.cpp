// The chances cut to whole numbers and divided by their sum in unsigned
// 128-bit arithmetic, made of pairs of 64-bit words so that it is standard
// C++ on every compiler. The sum of the cut chances stays below 2^108, so
// every value fits.
#include "lagsim/sampling/quantised_weights.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace lagsim {
namespace {

// An unsigned 128-bit number.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend bool operator<(const Wide& a, const Wide& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
};

Wide plus(Wide a, Wide b) {
  Wide sum{a.high + b.high, a.low + b.low};
  if (sum.low < a.low) ++sum.high;
  return sum;
}

Wide minus(Wide a, Wide b) {
  Wide difference{a.high - b.high, a.low - b.low};
  if (a.low < b.low) --difference.high;
  return difference;
}

Wide doubled(Wide a) { return Wide{(a.high << 1U) | (a.low >> 63U), a.low << 1U}; }

// m * 2^shift, cut to a whole number; m below 2^53, shift below 64.
Wide scaled(std::uint64_t m, int shift) {
  if (shift >= 0) {
    const auto bits = static_cast<unsigned>(shift);
    return Wide{bits == 0 ? 0 : m >> (64U - bits), m << bits};
  }
  return Wide{0, -shift >= 64 ? 0 : m >> static_cast<unsigned>(-shift)};
}

constexpr int FRACTION_BITS = 100;  // of the largest chance's power of two
constexpr int MANTISSA_BITS = 53;

// The chance cut to a whole number of 2^(largestExponent - FRACTION_BITS).
Wide cutChance(double chance, int largestExponent) {
  if (chance == 0.0) return {};
  int exponent = 0;
  const double fraction = std::frexp(chance, &exponent);  // chance = fraction * 2^exponent, exactly
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, MANTISSA_BITS));
  return scaled(mantissa, exponent - MANTISSA_BITS + FRACTION_BITS - largestExponent);
}

struct Quotient {
  std::uint64_t whole = 0;  // floor(part * 2^63 / total)
  Wide remainder;           // of that division, below total
};

// part * 2^63 / total for part at most total, by long division.
Quotient fractionOf(Wide part, Wide total) {
  Quotient quotient;
  Wide rest = part;
  if (!(rest < total)) {
    quotient.whole = 1;
    rest = minus(rest, total);
  }
  for (int bit = 0; bit < 63; ++bit) {
    rest = doubled(rest);
    quotient.whole <<= 1U;
    if (!(rest < total)) {
      quotient.whole |= 1U;
      rest = minus(rest, total);
    }
  }
  quotient.remainder = rest;
  return quotient;
}

}  // namespace

std::vector<std::uint64_t> quantisedWeights(const std::vector<double>& chances) {
  const std::size_t count = chances.size();
  int largestExponent = 0;
  std::frexp(*std::max_element(chances.begin(), chances.end()), &largestExponent);

  std::vector<Wide> cut(count);
  Wide total;
  for (std::size_t j = 0; j < count; ++j) {
    cut[j] = cutChance(chances[j], largestExponent);
    total = plus(total, cut[j]);
  }

  std::vector<std::uint64_t> weights(count);
  std::vector<Wide> remainders(count);
  std::uint64_t assigned = 0;
  for (std::size_t j = 0; j < count; ++j) {
    const Quotient quotient = fractionOf(cut[j], total);
    weights[j] = quotient.whole;
    remainders[j] = quotient.remainder;
    assigned += quotient.whole;
  }

  std::vector<std::size_t> byRemainder(count);
  std::iota(byRemainder.begin(), byRemainder.end(), std::size_t{0});
  std::stable_sort(byRemainder.begin(), byRemainder.end(),
                   [&](std::size_t a, std::size_t b) { return remainders[b] < remainders[a]; });
  // Fewer than count units are left over.
  const auto spare = static_cast<std::size_t>(TOTAL_WEIGHT - assigned);
  for (std::size_t at = 0; at < spare; ++at) ++weights[byRemainder[at]];

  for (std::size_t j = 0; j < count; ++j) {
    if (chances[j] > 0.0 && weights[j] == 0) {
      ++weights[j];
      --*std::max_element(weights.begin(), weights.end());
    }
  }
  return weights;
}

}  // namespace lagsim
