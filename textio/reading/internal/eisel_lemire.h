// The fast conversion of w * 10^p (w below 2^64) to the nearest double with
// one or two 64-bit products against the 128-bit powers of ten (the
// Eisel-Lemire method), and the one-product estimate that starts the exact
// rounding. Doubles are handled as the bit patterns of their magnitude.
#pragma once

#include <cstdint>

namespace textio {

// The bits of the double nearest to w * 10^power, ties to even, when one or
// two products decide it; false when they cannot (a near-halfway case, a
// power outside the table), or when the result is not a normal double above
// the smallest one (those go to the exact rounding, which also decides the
// underflow). w must not be 0.
bool eiselLemire(std::uint64_t w, std::int32_t power, std::uint64_t& bits);

// The bits of a double a unit or two at most from w * 10^power, for a power
// of the table; infinity's bits when it lies far beyond the largest double.
std::uint64_t estimateBits(std::uint64_t w, std::int32_t power);

}  // namespace textio
