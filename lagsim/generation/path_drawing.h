// The step of every sequence: the next state from the table of the row of
// the state before, one random number a step (sampling_tables.h). The loop
// keeps the generator and the tables in registers, since its stores of
// states (bytes) may otherwise be taken to change them, and chooses
// between a bucket's state and its alias without a branch.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lagsim/sampling/sampling_tables.h"
#include "numeric/random_numbers.h"

namespace lagsim {

// Draws count states after state, each stored at out, and returns the last
// (state itself when count is 0).
inline std::uint8_t drawPath(const SamplingTables& rows, std::uint8_t state, numeric::RandomNumbers& random,
                             std::uint8_t* out, std::size_t count) {
  numeric::RandomNumbers generator = random;
  const std::uint64_t* const thresholds = rows.thresholds();
  const std::uint8_t* const aliases = rows.aliases();
  const unsigned bits = rows.bucketBits();
  const unsigned shift = rows.bucketShift();
  const std::uint64_t mask = rows.valueMask();
  for (std::size_t at = 0; at < count; ++at) {
    const std::uint64_t draw = generator.next();
    const std::uint64_t bucket = draw >> shift;
    const std::size_t place = (std::size_t{state} << bits) + static_cast<std::size_t>(bucket);
    // The bucket's own state below the threshold, else its alias, chosen by
    // a mask: a branch would be mispredicted on about every other step.
    const unsigned alias = aliases[place];
    const unsigned own = 0U - static_cast<unsigned>((draw & mask) < thresholds[place]);
    state = static_cast<std::uint8_t>(alias ^ ((alias ^ static_cast<unsigned>(bucket)) & own));
    out[at] = state;
  }
  random = generator;
  return state;
}

// The same steps without keeping them.
inline std::uint8_t advancePath(const SamplingTables& rows, std::uint8_t state, numeric::RandomNumbers& random,
                                std::uint64_t count) {
  numeric::RandomNumbers generator = random;
  for (std::uint64_t at = 0; at < count; ++at) state = rows.pick(state, generator.next());
  random = generator;
  return state;
}

}  // namespace lagsim
