// The quoting of input bytes in messages (rules in byte_quoting.h).
#include "cli/byte_quoting.h"

#include <optional>

namespace cli {

namespace {

// Turns input bytes into a quoted text for messages and reads such a text back. quoteBytes escapes
// the bytes that would be unclear in print and marks a cut text after its closing quote;
// unquoteBytes undoes the escapes and gives nothing at the first one it cannot read. It takes more
// than quoteBytes writes, such as lower-case hexadecimal digits.
int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> unquoteBytes(std::string_view quoted) {
  // The length comes first, since a lone quote would pass as both the opening and the closing one.
  // A cut text ends in dots and is refused here.
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  const std::string_view inside = quoted.substr(1, quoted.size() - 2);
  std::string bytes;
  for (std::size_t at = 0; at < inside.size(); ++at) {
    const char c = inside[at];
    if (c == '"') return std::nullopt;
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++at == inside.size()) return std::nullopt;
    switch (inside[at]) {
      case '"':
      case '\\':
        bytes += inside[at];
        break;
      case 't':
        bytes += '\t';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 'x': {
        // The index stands on the x: in \x4 alone it is 1 of 3 characters, and 1 + 2 reaches the
        // end, so a digit is missing.
        if (at + 2 >= inside.size()) return std::nullopt;
        const int high = hexDigitValue(inside[at + 1]);
        const int low = hexDigitValue(inside[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        at += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return bytes;
}

std::string quoteBytes(std::string_view bytes, std::size_t longest) {
  constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
  std::string quoted = "\"";
  for (const char c : bytes.substr(0, longest)) {
    // Where char is signed, 0xEF would be negative, and the shift below would give no valid index.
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
