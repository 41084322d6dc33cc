// The generator of the simulations, defined here so that a seed gives the
// same draws on every platform: xoshiro256** with its state filled from
// splitmix64. Simulation r of a run with seed s starts from the splitmix64
// stream at s + (r + 1) * 0x9E3779B97F4A7C15, so every simulation has its
// own stream whatever thread runs it.
#pragma once

#include <cstdint>

namespace lagfit {

std::uint64_t splitMix64(std::uint64_t& state);

class RandomNumbers {
 public:
  RandomNumbers(std::uint64_t seed, std::uint64_t stream);

  std::uint64_t next() {
    const std::uint64_t result = rotateLeft(state_[1] * 5U, 7) * 9U;
    const std::uint64_t shifted = state_[1] << 17U;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= shifted;
    state_[3] = rotateLeft(state_[3], 45);
    return result;
  }

  // Uniform on [0, 1): the top 53 bits over 2^53.
  double uniform() { return static_cast<double>(next() >> 11U) * 0x1.0p-53; }

 private:
  static std::uint64_t rotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t state_[4];
};

}  // namespace lagfit
