// Which random numbers every draw of a run takes, whatever the threads:
// draw d of sequence s (both from 0) is output d mod BLOCK_DRAWS of the
// generator of block b = d div BLOCK_DRAWS of that sequence, the
// companions' xoshiro256** (numeric/random_numbers.h) with the seed of the
// run and the stream 2^34 s + 4 b. Streams four apart start their
// splitmix64 seeding at states that no other stream's seeding passes
// through. Draw 0 picks the first state from the start chances, draw d
// from 1 on the state after state d - 1.
#pragma once

#include <cstdint>

#include "numeric/random_numbers.h"

namespace lagsim {

inline constexpr std::uint64_t BLOCK_DRAWS = std::uint64_t{1} << 16U;
// The bounds that keep the streams apart: 2^30 sequences of at most 2^48
// draws (2^32 blocks).
inline constexpr std::uint64_t MOST_SEQUENCES = std::uint64_t{1} << 30U;
inline constexpr std::uint64_t MOST_DRAWS = BLOCK_DRAWS << 32U;

inline numeric::RandomNumbers blockStream(std::uint64_t seed, std::uint64_t sequence, std::uint64_t block) {
  return numeric::RandomNumbers(seed, (sequence << 34U) + (block << 2U));
}

}  // namespace lagsim
