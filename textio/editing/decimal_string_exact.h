// The exact reference for the decimal form of a double: big-integer
// arithmetic on the double's significand and exponent, digit by digit as the
// rules read. Slow and plain. The fast conversion falls back on it whenever
// it cannot decide a digit for certain, and the tests compare the fast
// conversion against it.
#pragma once

#include <cstdint>

#include "textio/editing/decimal_string.h"

namespace textio {

// For zero, an infinity or a NaN: fills in its decimal form and returns
// true. Returns false (and leaves result alone) for every other value.
bool decimalStringOfSpecialValue(std::uint64_t bits, DecimalString& result);

DecimalString exactDecimalString(double value);

}  // namespace textio
