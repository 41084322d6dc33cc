// Packing a curve is trying each stride on it and writing it with the one
// that costs least; the costs are counted without writing anything.
#include "lagplot/views/page_data.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace lagplot {
namespace {

// Adding 1 before negating keeps even the lowest 64-bit value from overflowing: -2 becomes 2 * 1 +
// 1 = 3.
std::uint64_t zigzag(std::int64_t value) {
  return value < 0 ? 2 * static_cast<std::uint64_t>(-(value + 1)) + 1 : 2 * static_cast<std::uint64_t>(value);
}

// Must count exactly the bytes that appendVarint writes, since packCurve picks its stride by these
// sizes.
std::size_t varintSize(std::uint64_t value) {
  std::size_t bytes = 1;
  for (; value >= 0x80; value >>= 7) ++bytes;
  return bytes;
}

// 300 goes out as 0xAC (its low seven bits, 0x2C, with the top bit set) and then 0x02.
void appendVarint(std::string& out, std::uint64_t value) {
  for (; value >= 0x80; value >>= 7) out += static_cast<char>(0x80 | (value & 0x7f));
  out += static_cast<char>(value);
}

// The tokens of a curve at one stride, handed to emit one by one.
template <typename Emit>
void tokensOf(std::span<const std::int32_t> curve, int stride, std::int32_t base, Emit&& emit) {
  // One slot for each lag modulo the stride, holding the last value seen there; a gap leaves its
  // slot as it was.
  std::array<std::int64_t, MAX_PACKING_STRIDE> last{};
  last.fill(base);
  for (std::size_t k = 0; k < curve.size(); ++k) {
    const std::int32_t value = curve[k];
    if (value == MISSING_VALUE) {
      emit(0);
      continue;
    }
    if (stride == 0) {
      // Widened before subtracting so that the difference cannot overflow; it is never negative,
      // as base is the lowest value.
      emit(1 + static_cast<std::uint64_t>(static_cast<std::int64_t>(value) - base));
      continue;
    }
    // At stride 2 with base 10, the values 10, 90, 12, 88 give the tokens 1, 161, 5, 4.
    std::int64_t& before = last[k % static_cast<std::size_t>(stride)];
    emit(1 + zigzag(value - before));
    before = value;
  }
}

void packCurve(std::span<const std::int32_t> curve, std::string& out) {
  std::int32_t base = 0;
  bool any = false;
  for (const std::int32_t value : curve) {
    if (value == MISSING_VALUE) continue;
    // The first value present replaces the initial 0, which would otherwise win over positive
    // values; a curve of gaps alone keeps base 0.
    base = any ? std::min(base, value) : value;
    any = true;
  }
  int bestStride = 0;
  std::size_t bestSize = SIZE_MAX;
  for (int stride = 0; stride <= MAX_PACKING_STRIDE; ++stride) {
    // The stride and base are left out of the size: they take the same number of bytes whichever
    // stride wins.
    std::size_t size = 0;
    tokensOf(curve, stride, base, [&](std::uint64_t token) { size += varintSize(token); });
    if (size < bestSize) {
      bestSize = size;
      bestStride = stride;
    }
  }
  appendVarint(out, static_cast<std::uint64_t>(bestStride));
  appendVarint(out, zigzag(base));
  tokensOf(curve, bestStride, base, [&](std::uint64_t token) { appendVarint(out, token); });
}

}  // namespace

void packCurves(const LagTable& table, int lagCount, std::string& out) {
  // A negative count would turn into a huge size in the cast below.
  if (lagCount <= 0) return;
  const auto count = static_cast<std::size_t>(lagCount);
  // The distance from a pair's value at one lag to its value at the next: one whole matrix.
  const auto stride = static_cast<std::size_t>(table.stateCount) * static_cast<std::size_t>(table.stateCount);
  std::vector<std::int32_t> curve(count);
  for (int i = 1; i <= table.stateCount; ++i) {
    for (int j = 1; j <= table.stateCount; ++j) {
      const std::int32_t* value = &table.at(0, i, j);
      for (auto& units : curve) {
        units = *value;
        value += stride;
      }
      packCurve(curve, out);
    }
  }
}

void appendBase64(std::string& out, std::string_view bytes) {
  static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  // Through unsigned char, as a signed char of 0x80 or more would spread its sign bit over the
  // group.
  const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = byte(at) << 16 | byte(at + 1) << 8 | byte(at + 2);
    for (const int shift : {18, 12, 6, 0}) out += ALPHABET[group >> shift & 0x3f];
  }
  const std::size_t left = bytes.size() - at;
  if (left == 0) return;
  // One or two bytes remain, and absent ones count as zero bits: the single byte 0xFF becomes
  // "/w==".
  const std::uint32_t group = byte(at) << 16 | (left == 2 ? byte(at + 1) << 8 : 0);
  out += ALPHABET[group >> 18 & 0x3f];
  out += ALPHABET[group >> 12 & 0x3f];
  out += left == 2 ? ALPHABET[group >> 6 & 0x3f] : '=';
  out += '=';
}

}  // namespace lagplot
