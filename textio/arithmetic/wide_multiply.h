// Unsigned 128-bit values for the fixed-point arithmetic of the conversions
// both ways: the full product of two 64-bit words, and of a 64-bit word and
// a 128-bit value. Uses the compiler's 128-bit integer where there is one
// and 32-bit halves elsewhere, with the same results; defining
// LAGTABLE_WITHOUT_INT128 takes the halves everywhere, to test them.
#pragma once

#include <cstdint>

namespace textio {

struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

// The full product from four 32 x 32-bit products.
inline Uint128 multiply64ByHalves(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFU;
  const std::uint64_t aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFU;
  const std::uint64_t bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xFFFFFFFFU) + (lowHigh & 0xFFFFFFFFU);
  return {highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32), (middle << 32) | (lowLow & 0xFFFFFFFFU)};
}

#if defined(__SIZEOF_INT128__) && !defined(LAGTABLE_WITHOUT_INT128)
__extension__ using NativeUint128 = unsigned __int128;

inline Uint128 multiply64(std::uint64_t a, std::uint64_t b) {
  const NativeUint128 product = static_cast<NativeUint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}
#else
inline Uint128 multiply64(std::uint64_t a, std::uint64_t b) { return multiply64ByHalves(a, b); }
#endif

// The 192-bit product of a 64-bit word and a 128-bit value: its top 128 bits
// and its bottom 64 bits.
struct Product192 {
  Uint128 top;
  std::uint64_t bottom = 0;
};

inline Product192 multiply64By128(std::uint64_t a, Uint128 b) {
  const Uint128 low = multiply64(a, b.low);
  const Uint128 high = multiply64(a, b.high);
  Product192 result;
  result.bottom = low.low;
  result.top.low = high.low + low.high;
  result.top.high = high.high + (result.top.low < low.high ? 1U : 0U);
  return result;
}

}  // namespace textio
