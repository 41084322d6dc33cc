// Runs of F7.4 fields, the probabilities of a lag record: count fields of
// seven characters one after the other, each exactly the characters that
// formatFixedField(value, 7, 4, ...) gives. Where the processor has wide
// vectors, several values are edited at once; every value the vector path
// cannot decide goes through formatFixedField itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

// F7.4: the field of every probability in the table.
inline constexpr std::int32_t PROBABILITY_FIELD_WIDTH = 7;
inline constexpr std::int32_t PROBABILITY_FRACTION_DIGITS = 4;

// The magnitudes, as bit patterns, between which F7.4 is decided from
// |value| * 10^4 in one 64-bit word: below 2^-15 (less than half of 10^-4)
// every field shows zero; from 100 on the field needs the general path.
inline constexpr std::uint64_t SMALLEST_SHOWN_PROBABILITY = 0x3F00000000000000U;  // 2^-15
inline constexpr std::uint64_t LARGEST_PROBABILITY_BOUND = 0x4059000000000000U;   // 100.0

// The fields of the values, by the fastest way this processor supports.
void formatProbabilityFields(const double* values, std::size_t count, char* fields);

}  // namespace textio
