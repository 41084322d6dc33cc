// The quoting of input bytes in messages (rules in byte_quoting.h).
#include "cli/byte_quoting.h"

namespace cli {

std::string quoteBytes(std::string_view bytes, std::size_t longest) {
  constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (const char c : bytes.substr(0, longest)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (byte >= 0x20 && byte < 0x7F) {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += HEX_DIGITS[byte >> 4U];
      quoted += HEX_DIGITS[byte & 15U];
    }
  }
  quoted += '"';
  if (bytes.size() > longest) quoted += "...";
  return quoted;
}

}  // namespace cli
