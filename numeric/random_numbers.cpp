// splitmix64 and the seeding of xoshiro256**.
#include "numeric/random_numbers.h"

namespace numeric {

std::uint64_t splitMix64(std::uint64_t& state) {
  // The odd step wraps modulo 2^64, so the caller's state takes every value before repeating.
  state += 0x9E3779B97F4A7C15U;
  std::uint64_t z = state;
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9U;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBU;
  return z ^ (z >> 31U);
}

RandomNumbers::RandomNumbers(std::uint64_t seed, std::uint64_t stream) {
  std::uint64_t mixer = seed + (stream + 1U) * 0x9E3779B97F4A7C15U;
  // Four different mixer values go through a one-to-one mix, so the words cannot all be zero, a
  // state xoshiro256** never leaves.
  s0_ = splitMix64(mixer);
  s1_ = splitMix64(mixer);
  s2_ = splitMix64(mixer);
  s3_ = splitMix64(mixer);
}

}  // namespace numeric
