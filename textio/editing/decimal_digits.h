// Decimal digits of unsigned integers for the field editing, written from
// the right two at a time out of a table of the hundred digit pairs.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "textio/arithmetic/powers_of_ten.h"

namespace textio {

inline constexpr char DIGIT_PAIRS[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of value; none for zero.
inline std::int32_t decimalDigitCount(std::uint64_t value) {
  const std::int32_t estimate = (static_cast<std::int32_t>(std::bit_width(value)) * 1233) >> 12;  // or one less
  return estimate + (value >= POWERS_OF_TEN_64.values[estimate] ? 1 : 0);
}

// Writes the lowest `count` decimal digits of value (with leading zeros as
// needed) so that they end just before `end`; returns where they begin.
// Whatever of value lies above those digits is left in value.
inline char* writeDigitsBackward(char* end, std::uint64_t& value, std::int32_t count) {
  while (count >= 2) {
    end -= 2;
    std::memcpy(end, DIGIT_PAIRS + 2 * (value % 100), 2);
    value /= 100;
    count -= 2;
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return end;
}

// Writes all the digits of a non-zero value (none for zero) so that they end
// just before `end`; returns where they begin.
inline char* writeAllDigitsBackward(char* end, std::uint64_t value) {
  while (value >= 100) {
    end -= 2;
    std::memcpy(end, DIGIT_PAIRS + 2 * (value % 100), 2);
    value /= 100;
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, DIGIT_PAIRS + 2 * value, 2);
  } else if (value > 0) {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

}  // namespace textio
