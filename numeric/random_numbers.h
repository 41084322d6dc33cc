// The companions' generator, of lagfit's simulations and lagsim's draws,
// defined here so that a seed gives the same draws on every platform:
// xoshiro256** with its state filled from splitmix64. Stream r of seed s
// starts from the splitmix64 stream at s + (r + 1) * 0x9E3779B97F4A7C15,
// so that every simulation, or every block of draws, has its own stream
// whatever thread runs it.
#pragma once

#include <cstdint>

namespace numeric {

std::uint64_t splitMix64(std::uint64_t& state);

class RandomNumbers {
 public:
  RandomNumbers(std::uint64_t seed, std::uint64_t stream);

  std::uint64_t next() {
    const std::uint64_t result = rotateLeft(s1_ * 5U, 7) * 9U;
    const std::uint64_t shifted = s1_ << 17U;
    s2_ ^= s0_;
    s3_ ^= s1_;
    s1_ ^= s2_;
    s0_ ^= s3_;
    s2_ ^= shifted;
    s3_ = rotateLeft(s3_, 45);
    return result;
  }

  // Uniform on [0, 1): the top 53 bits over 2^53.
  double uniform() { return static_cast<double>(next() >> 11U) * 0x1.0p-53; }

 private:
  static std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  // The four words of the state, each a member of its own so that a copy
  // of the generator in a loop stays in registers.
  std::uint64_t s0_;
  std::uint64_t s1_;
  std::uint64_t s2_;
  std::uint64_t s3_;
};

}  // namespace numeric
