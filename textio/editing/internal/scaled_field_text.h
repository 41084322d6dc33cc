// The text of a fixed field Fw.d from its rounded scaled value N = the shown
// digits as an integer: the digits of N with the point before the last d of
// them, no digit before the point below 1 except a lone "0" when d is 0, and
// no minus sign when N is 0. Used by the fast path of formatFixedField.
//
// Fields of at most eight characters, the probabilities of the table among
// them, are put together in one 64-bit word: eight digits from lane-wise
// multiply-and-shift divisions, merged with the blanks, the point and the
// sign by byte masks, and stored with two fixed-size moves. Longer fields
// are written digit pair by digit pair.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textio/editing/decimal_digits.h"
#include "textio/editing/internal/field_fill.h"

namespace textio {

// The eight decimal digits of value (below 10^8) as the byte values 0 to 9
// of a word, the most significant digit in the lowest byte.
inline std::uint64_t eightDigitBytes(std::uint64_t value) {
  std::uint64_t lanes = (value / 10000) | ((value % 10000) << 32);               // two 4-digit lanes
  const std::uint64_t hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007FU;  // lane / 100
  lanes = hundreds | ((lanes - hundreds * 100) << 16);                           // four 2-digit lanes
  const std::uint64_t tens = ((lanes * 103) >> 10) & 0x000F000F000F000FU;        // lane / 10
  return tens | ((lanes - tens * 10) << 8);
}

// The bytes from `from` up to (not including) `to` of a word, 0 <= from <= to <= 8.
constexpr std::uint64_t byteMask(std::int32_t from, std::int32_t to) {
  const auto lowBytes = [](std::int32_t count) {
    return count >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1;
  };
  return lowBytes(to) & ~lowBytes(from);
}

// The layout of a short field by its fraction digits d and integer digits
// i (d + i at most 7), in a word whose last byte ends the text: blanks and
// the point, where the digits go, and the bits that turn the blank before
// the digits into a minus sign.
struct ShortFieldLayout {
  std::uint64_t blanksAndPoint = 0;
  std::uint64_t fractionMask = 0;
  std::uint64_t integerMask = 0;
  std::uint64_t minusBits = 0;
};

inline constexpr auto SHORT_FIELD_LAYOUTS = [] {
  struct {
    ShortFieldLayout entries[8][8];
  } table{};
  for (std::int32_t d = 0; d < 8; ++d) {
    for (std::int32_t i = 0; d + i < 8; ++i) {
      const std::int32_t point = 7 - d;
      const std::int32_t first = point - i;
      ShortFieldLayout& layout = table.entries[d][i];
      layout.blanksAndPoint = (0x2020202020202020U & byteMask(0, first)) | (std::uint64_t{'.'} << (8 * point));
      layout.fractionMask = byteMask(point + 1, 8);
      layout.integerMask = byteMask(first, point);
      if (first > 0) layout.minusBits = std::uint64_t{'-' ^ ' '} << (8 * (first - 1));
    }
  }
  return table;
}();

// Stores the last `width` bytes (1 to 8) of a word, in memory order.
inline void storeLastBytes(char* field, std::uint64_t word, std::int32_t width) {
  if (width == 8) {
    std::memcpy(field, &word, 8);
  } else if (width >= 4) {
    const auto first = static_cast<std::uint32_t>(word >> (8 * (8 - width)));
    const auto last = static_cast<std::uint32_t>(word >> 32);
    std::memcpy(field, &first, 4);
    std::memcpy(field + width - 4, &last, 4);
  } else if (width >= 2) {
    const auto first = static_cast<std::uint16_t>(word >> (8 * (8 - width)));
    const auto last = static_cast<std::uint16_t>(word >> 48);
    std::memcpy(field, &first, 2);
    std::memcpy(field + width - 2, &last, 2);
  } else {
    *field = static_cast<char>(word >> 56);
  }
}

// A field of 1 to 8 characters with d at most 7 and N below 10^8, in a
// little-endian word.
inline void writeShortScaledField(std::uint64_t scaled, bool negative, std::int32_t width, std::int32_t fractionDigits,
                                  char* field) {
  const std::uint64_t digits = eightDigitBytes(scaled);
  // Zero counts as the one digit "0", which is the lone zero of d = 0 and
  // no digit before the point otherwise.
  const std::uint64_t lastDigitSet = digits | (std::uint64_t{1} << 56);
  const std::int32_t digitCount =
      8 - static_cast<std::int32_t>(static_cast<unsigned>(std::countr_zero(lastDigitSet)) / 8);
  const bool minus = negative && scaled != 0;
  const std::int32_t integerDigits = std::max(digitCount - fractionDigits, 0);
  const std::int32_t length = (minus ? 1 : 0) + integerDigits + 1 + fractionDigits;
  if (length > width) {
    fill(field, ASTERISKS, width);
    return;
  }
  // The text ends at byte 7: the d fraction digits stay where they are, the
  // point goes before them and the integer digits move down one byte.
  const std::uint64_t text = digits + 0x3030303030303030U;
  const ShortFieldLayout& layout = SHORT_FIELD_LAYOUTS.entries[fractionDigits][integerDigits];
  std::uint64_t word = layout.blanksAndPoint | (text & layout.fractionMask) | ((text >> 8) & layout.integerMask);
  word ^= minus ? layout.minusBits : 0;
  storeLastBytes(field, word, width);
}

// Any field with N below 10^16 and d at most 27, written from the right.
inline void writeLongScaledField(std::uint64_t scaled, bool negative, std::int32_t width, std::int32_t fractionDigits,
                                 char* field) {
  const bool minus = negative && scaled != 0;
  const bool loneZero = scaled == 0 && fractionDigits == 0;
  const std::int32_t integerDigits = std::max(decimalDigitCount(scaled) - fractionDigits, 0);
  const std::int32_t length = (minus ? 1 : 0) + (loneZero ? 1 : 0) + integerDigits + 1 + fractionDigits;
  if (length > width) {
    fill(field, ASTERISKS, width);
    return;
  }
  std::uint64_t remaining = scaled;
  char* start = writeDigitsBackward(field + width, remaining, fractionDigits);
  *--start = '.';
  if (remaining != 0) {
    start = writeAllDigitsBackward(start, remaining);
  } else if (loneZero) {
    *--start = '0';
  }
  if (minus) *--start = '-';
  fill(field, BLANKS, width - length);
}

inline void writeScaledField(std::uint64_t scaled, bool negative, std::int32_t width, std::int32_t fractionDigits,
                             char* field) {
  if constexpr (std::endian::native == std::endian::little) {
    if (width <= 8 && fractionDigits <= 7 && scaled < 100000000U) {
      writeShortScaledField(scaled, negative, width, fractionDigits, field);
      return;
    }
  }
  writeLongScaledField(scaled, negative, width, fractionDigits, field);
}

}  // namespace textio
