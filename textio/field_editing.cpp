// Numeric field editing (provisional: the integer field, and fixed fields
// through the C library for ordinary values).
#include "textio/field_editing.h"

#include <cstdio>
#include <cstring>

namespace textio {

DecimalString toDecimalString(double value) {
  DecimalString result;
  result.negative = value < 0;
  return result;
}

void formatIntegerField(std::int32_t value, std::int32_t width, std::int32_t minimumDigits, char* field) {
  char text[16];
  std::int32_t length = 0;
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[10];
  std::int32_t count = 0;
  while (magnitude != 0) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (value < 0) text[length++] = '-';
  for (std::int32_t z = count; z < minimumDigits && length < 12; ++z) text[length++] = '0';
  while (count > 0) text[length++] = digits[--count];
  if (length > width) {
    std::memset(field, '*', static_cast<std::size_t>(width));
    return;
  }
  std::memset(field, ' ', static_cast<std::size_t>(width - length));
  std::memcpy(field + (width - length), text, static_cast<std::size_t>(length));
}

void formatFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field) {
  char text[400];
  int length = std::snprintf(text, sizeof text, "%.*f", fractionDigits, value);
  char* start = text;
  if (start[0] == '0' && start[1] == '.') {
    ++start;
    --length;
  } else if (start[0] == '-' && start[1] == '0' && start[2] == '.') {
    start[1] = '-';
    ++start;
    --length;
  }
  if (length > width) {
    std::memset(field, '*', static_cast<std::size_t>(width));
    return;
  }
  std::memset(field, ' ', static_cast<std::size_t>(width - length));
  std::memcpy(field + (width - length), start, static_cast<std::size_t>(length));
}

}  // namespace textio
