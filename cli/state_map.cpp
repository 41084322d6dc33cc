// The state map's lines, written and read back (form in state_map.h).
#include "cli/state_map.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

#include "cli/byte_quoting.h"
#include "cli/errors.h"
#include "cli/streams.h"

namespace cli {
namespace {

// Turns states and their names into lines of text and back. stateMapLine joins what
// MapReader::parse takes apart, and both use LINE_START and SEPARATOR, so the two directions
// agree. writtenName quotes a name when standsAsItIs finds that it would not survive or show as
// plain text, and parse unquotes what begins with a double quote. loadStateMap reads a file within
// a size limit and hands its text to readStateMap, which returns the names in the order of the
// states, not of the lines, and throws at the first broken rule.
constexpr std::string_view LINE_START = "state ";
constexpr std::string_view SEPARATOR = " = ";
constexpr std::size_t NAME_IN_MESSAGES = 40;

// The code point of the UTF-8 sequence at the start of bytes and its
// length, or a length of 0 where it is not a well-formed one (overlong
// forms, surrogates and values above U+10FFFF are not).
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};

// bytes must not be empty, since the lead byte is read at once; standsAsItIs calls this only while
// bytes remain. For C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9 with a length of 2.
CodePoint firstCodePoint(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  unsigned lowest = 0x80;
  unsigned highest = 0xBF;
  char32_t value = 0;
  // C0 and C1 could only begin overlong forms of ASCII, and 80 to BF only continue a sequence, so
  // all of them end in the branch with a length of 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0FU;
    // Only the second byte has a narrower range: after E0 a byte below A0 would be overlong, and
    // after ED one above 9F would make a surrogate.
    lowest = lead == 0xE0 ? 0xA0 : 0x80;
    highest = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07U;
    // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
    // U+10FFFF.
    lowest = lead == 0xF0 ? 0x90 : 0x80;
    highest = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return {};
  }
  if (bytes.size() < length) return {};
  for (std::size_t at = 1; at < length; ++at) {
    const auto next = static_cast<unsigned char>(bytes[at]);
    if (next < (at == 1 ? lowest : 0x80) || next > (at == 1 ? highest : 0xBF)) return {};
    value = (value << 6U) | (next & 0x3FU);
  }
  return {value, length};
}

// Characters that would not show as themselves: controls (C0, DEL, C1),
// the marks that turn the direction of the text around them or break its
// line, the byte-order mark, and the noncharacters.
bool showsAsItself(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
  // The mask drops the plane and the lowest bit, so the last test catches the final two code
  // points of every plane: U+1FFFE and U+1FFFF both give 0xFFFE.
  if (c == 0xFEFF || (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFEU) == 0xFFFEU) return false;
  return true;
}

// Blanks at the ends call for quotes because parse strips them, a leading double quote because
// parse would take the name for a quoted one. A tab at an end needs no test here, as showsAsItself
// refuses it anywhere.
bool standsAsItIs(std::string_view name) {
  if (name.empty() || name.front() == '"' || name.front() == ' ' || name.back() == ' ') return false;
  for (std::size_t at = 0; at < name.size();) {
    const CodePoint point = firstCodePoint(name.substr(at));
    if (point.length == 0 || !showsAsItself(point.value)) return false;
    at += point.length;
  }
  return true;
}

std::string_view withoutBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

struct MapLine {
  std::size_t state = 0;
  std::string name;
};

class MapReader {
 public:
  MapReader(std::string_view sourceName, std::size_t states) : sourceName_(sourceName), states_(states) {}

  // Never returns, so parse may rely after each check on what it established, such as name holding
  // a value.
  [[noreturn]] void fail(std::size_t line, const std::string& message) const {
    throw RunFailure(std::string(sourceName_) + ':' + std::to_string(line) + ": " + message);
  }

  MapLine parse(std::string_view text, std::size_t line) const {
    const std::string form = "not a line of a state map (\"state 3 = sun\"): " + quoteBytes(text, NAME_IN_MESSAGES);
    if (!text.starts_with(LINE_START)) fail(line, form);
    text.remove_prefix(LINE_START.size());
    // The first separator ends the number, so a name may hold another: "state 3 = a = b" gives
    // state 3 the name "a = b".
    const std::size_t separator = text.find(SEPARATOR);
    if (separator == std::string_view::npos) fail(line, form);
    const std::string_view number = text.substr(0, separator);
    MapLine parsed;
    // from_chars skips no blanks and takes no sign for an unsigned type, so " 3" and "+3" are
    // refused below, as are "3x" and a number too large for size_t; "03" is read as 3.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed.state);
    if (number.empty() || error != std::errc{} || end != number.data() + number.size()) fail(line, form);
    if (parsed.state == 0 || parsed.state > states_) {
      fail(line, "state " + std::string(number) + " is not one of the table's states 1 to " + std::to_string(states_));
    }
    const std::string_view written = withoutBlanks(text.substr(separator + SEPARATOR.size()));
    if (written.starts_with('"')) {
      const std::optional<std::string> name = unquoteBytes(written);
      if (!name)
        fail(line, "the quoted name of state " + std::to_string(parsed.state) +
                       " is not whole: " + quoteBytes(written, NAME_IN_MESSAGES));
      parsed.name = *name;
    } else {
      parsed.name = std::string(written);
    }
    if (parsed.name.empty()) fail(line, "state " + std::to_string(parsed.state) + " has no name");
    return parsed;
  }

 private:
  std::string_view sourceName_;
  std::size_t states_;
};

}  // namespace

std::string writtenName(std::string_view name) {
  return standsAsItIs(name) ? std::string(name) : quoteBytes(name, std::numeric_limits<std::size_t>::max());
}

std::string stateMapLine(std::size_t state, std::string_view name) {
  return std::string(LINE_START) + std::to_string(state) + std::string(SEPARATOR) + writtenName(name);
}

std::vector<std::string> readStateMap(std::string_view text, std::string_view sourceName, std::size_t states) {
  const MapReader reader(sourceName, states);
  std::vector<std::string> names(states);
  // 0 marks a state without a line so far, which no real line can be, since line is already 1 at
  // the first record.
  std::vector<std::size_t> lineOfState(states, 0);
  std::size_t line = 0;
  while (!text.empty()) {
    ++line;
    const std::size_t end = text.find('\n');
    std::string_view record = text.substr(0, end);
    // Without a final LF, end is npos: the rest was the last record, and emptying text ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (record.ends_with('\r')) record.remove_suffix(1);
    // Skipped only after it was counted, so messages give the line's place in the file. parse gets
    // the record untrimmed, and refuses blanks before "state".
    if (withoutBlanks(record).empty()) continue;
    MapLine parsed = reader.parse(record, line);
    const std::size_t index = parsed.state - 1;
    if (lineOfState[index] != 0) {
      reader.fail(line, "state " + std::to_string(parsed.state) + " is named twice, first at line " +
                            std::to_string(lineOfState[index]));
    }
    // Names are compared as read, after unquoting, so sun and "sun" clash. Each line scans every
    // state, so the time grows with the square of their number.
    for (std::size_t other = 0; other < states; ++other) {
      if (lineOfState[other] != 0 && names[other] == parsed.name) {
        reader.fail(line, "the name " + quoteBytes(parsed.name, NAME_IN_MESSAGES) + " is given to states " +
                              std::to_string(other + 1) + " and " + std::to_string(parsed.state));
      }
    }
    lineOfState[index] = line;
    names[index] = std::move(parsed.name);
  }
  for (std::size_t state = 0; state < states; ++state) {
    if (lineOfState[state] == 0) {
      throw RunFailure(std::string(sourceName) + ": the map has no line for state " + std::to_string(state + 1) +
                       " of the table's " + std::to_string(states));
    }
  }
  return names;
}

std::vector<std::string> loadStateMap(const std::string& path, std::size_t states) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw RunFailure("cannot open " + path + ": " + systemReason(errno));
  std::string text;
  std::array<char, 1 << 16> block{};
  bool tooLong = false;
  while (true) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file);
    text.append(block.data(), got);
    // Tested after each block, so at most one block beyond the limit is held; a file of exactly 64
    // MiB still passes.
    if (text.size() > MAX_STATE_MAP_BYTES) {
      tooLong = true;
      break;
    }
    if (got < block.size()) break;
  }
  const bool failed = std::ferror(file) != 0;
  // Kept before fclose, which may change errno.
  const int errorNumber = errno;
  std::fclose(file);
  if (failed) throw RunFailure("cannot read " + path + ": " + systemReason(errorNumber));
  if (tooLong)
    throw RunFailure(path + ": longer than a state map can be (" + std::to_string(MAX_STATE_MAP_BYTES >> 20U) +
                     " MiB)");
  return readStateMap(text, path, states);
}

}  // namespace cli
