// The exact decimal exponent that the texts of sums rest on, for the
// tests alone.
#pragma once

namespace lagcheck {

// The exponent of a finite value other than 0 in scientific notation,
// d.ddd × 10^e: floor(log10 |value|), from the value's exact decimal
// digits, so that a value just below a power of ten is below it.
int decimalExponent(double value);

}  // namespace lagcheck
