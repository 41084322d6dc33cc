// The conversion of a value's text, as the free-form reader cut it out of a
// record, into a 32-bit integer or a 64-bit double. Both are pure functions
// that report through a status and never stop the run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

enum class IntegerStatus : std::uint8_t { OK, OVERFLOW, SECOND_HASH, BAD_BASE, INVALID_CHARACTER };

struct IntegerConversion {
  std::int32_t value = 0;  // 0 unless the status is OK
  IntegerStatus status = IntegerStatus::OK;
};

// Decimal digits with an optional sign, or base#digits (base 2 to 36, an
// empty or zero base meaning 16). The text may hold any byte.
IntegerConversion convertInteger(const char* text, std::size_t length);

struct RealFlags {
  bool overflow = false;    // beyond the largest double: the value is infinite
  bool underflow = false;   // non-zero but below the smallest normal double
  bool noDigits = false;    // no number at all: the value is zero
  bool notAllUsed = false;  // the number ends before the text does
};

struct RealConversion {
  double value = 0.0;
  RealFlags flags;
};

// A decimal number with optional exponent (E, e, D, d or a bare sign),
// rounded correctly to the nearest double, ties to even, from all its
// digits. Raises no overflow, invalid or division-by-zero exception.
RealConversion convertReal(const char* text, std::size_t length);

}  // namespace textio
