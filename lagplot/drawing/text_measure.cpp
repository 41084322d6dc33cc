// The measure of texts by the widths of their characters, in thousandths of
// an em, summed and scaled to the face's size at the end, so that a text's
// width does not depend on where it is cut.
#include "lagplot/drawing/text_measure.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace lagplot {
namespace {

constexpr char FIRST_PRINTABLE = ' ';
constexpr char LAST_PRINTABLE = '~';
constexpr std::size_t PRINTABLE_COUNT = LAST_PRINTABLE - FIRST_PRINTABLE + 1;
constexpr std::int64_t EM = 1000;
constexpr std::string_view ELLIPSIS = "\u2026";

constexpr std::array<std::array<std::int16_t, PRINTABLE_COUNT>, 2> WIDTHS = {{
#include "lagplot/drawing/text_widths_table.inc"
}};

// The bytes of the character that starts at text[at]: a lead byte and the
// continuation bytes after it.
std::size_t characterLength(std::string_view text, std::size_t at) {
  std::size_t length = 1;
  if (static_cast<unsigned char>(text[at]) >= 0x80U) {
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0U) == 0x80U) ++length;
  }
  return length;
}

std::int64_t characterWidth(std::string_view text, std::size_t at, TextFace face) {
  const char c = text[at];
  if (c < FIRST_PRINTABLE || c > LAST_PRINTABLE) return EM;
  return WIDTHS[face.bold ? 1 : 0][static_cast<std::size_t>(c - FIRST_PRINTABLE)];
}

// Thousandths of an em to whole pixels, rounded up.
int pixels(std::int64_t thousandths, TextFace face) {
  return static_cast<int>((thousandths * face.size + EM - 1) / EM);
}

std::int64_t thousandthsOf(std::string_view text, TextFace face) {
  std::int64_t sum = 0;
  for (std::size_t at = 0; at < text.size(); at += characterLength(text, at)) sum += characterWidth(text, at, face);
  return sum;
}

// The bytes of the longest start of text whose width, with room more
// thousandths beside it, is at most width pixels.
std::size_t longestStart(std::string_view text, int width, std::int64_t room, TextFace face) {
  std::int64_t sum = room;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::int64_t next = sum + characterWidth(text, at, face);
    if (pixels(next, face) > width) break;
    sum = next;
    at += characterLength(text, at);
  }
  return at;
}

}  // namespace

int textWidth(std::string_view text, TextFace face) { return pixels(thousandthsOf(text, face), face); }

std::string fitToWidth(std::string_view text, int width, TextFace face) {
  if (textWidth(text, face) <= width) return std::string(text);
  const std::int64_t ellipsis = thousandthsOf(ELLIPSIS, face);
  if (pixels(ellipsis, face) > width) return {};
  return std::string(text.substr(0, longestStart(text, width, ellipsis, face))) + std::string(ELLIPSIS);
}

std::vector<std::string> wrapToWidth(std::string_view text, int width, TextFace face) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    const std::string_view word = text.substr(at, blank == std::string_view::npos ? text.size() - at : blank - at);
    at = blank == std::string_view::npos ? text.size() : blank + 1;
    const std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
    if (textWidth(joined, face) <= width) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
    std::string_view rest = word;
    // A word wider than a whole line goes on lines of its own, cut where they end.
    while (textWidth(rest, face) > width) {
      const std::size_t cut = std::max<std::size_t>(longestStart(rest, width, 0, face), characterLength(rest, 0));
      lines.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut);
    }
    line = std::string(rest);
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

}  // namespace lagplot
