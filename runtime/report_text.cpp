// The numbers and input texts of report messages.
#include "runtime/report_text.h"

namespace runtime {

namespace {

// Longest piece of an input text a message shows; the rest is cut with "...".
constexpr std::size_t SHOWN_INPUT_BYTES = 40;

}  // namespace

void ReportText::addNumber(std::int64_t value) {
  char digits[24];
  int count = 0;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) add('-');
  while (count > 0) add(digits[--count]);
}

void ReportText::addInputText(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  add('\'');
  for (std::size_t i = 0; i < text.size() && i < SHOWN_INPUT_BYTES; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\' || byte == '\'') {
      add('\\');
      add(static_cast<char>(byte));
    } else if (byte >= 0x20 && byte < 0x7F) {
      add(static_cast<char>(byte));
    } else {
      add("\\x");
      add(HEX[byte >> 4]);
      add(HEX[byte & 0xF]);
    }
  }
  if (text.size() > SHOWN_INPUT_BYTES) add("...");
  add('\'');
}

}  // namespace runtime
