// The syntax pass of the real conversion: one walk over a value's text that
// finds the number in it, its sign, its significant digits and the power of
// ten that applies to them, and how much of the text the number uses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

// Significant digits taken into DecimalText::leadingDigits at most; 19 digits
// always fit 64 bits.
inline constexpr std::uint64_t LEADING_DIGITS_CAPACITY = 19;

// An exponent of more than this many digits' worth is held as one more.
inline constexpr std::int64_t EXPONENT_LIMIT = 5200;

struct DecimalText {
  bool negative = false;    // the number begins with "-"
  bool hasDigits = false;   // the significand holds at least one digit
  bool notAllUsed = false;  // the number ends before the text does
  // The significant digits run from firstDigit to lastDigit inclusive (both
  // non-zero digits); a decimal point between them is not a digit. Null when
  // every digit is zero.
  const char* firstDigit = nullptr;
  const char* lastDigit = nullptr;
  std::uint64_t digitCount = 0;     // significant digits, zeros between them included
  std::uint64_t leadingDigits = 0;  // the first min(digitCount, 19) of them as an integer
  // The value is the significant digits read as an integer times ten to this
  // power (meaningless when digitCount is 0).
  std::int64_t power = 0;
};

// Leading blanks, tabs, CR and LF; an optional sign; digits with at most one
// point and at least one digit; an optional exponent (E, e, D, d or a bare
// sign, then an optional sign and at least one digit). Reads no byte at or
// beyond text + length.
DecimalText scanDecimalText(const char* text, std::size_t length);

}  // namespace textio
