// The labels' lines, checked against what lagfit's plain input reads back.
#include "lagsim/output/label_lines.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "cli/byte_quoting.h"
#include "cli/errors.h"

namespace lagsim {
namespace {

constexpr std::size_t NAME_IN_MESSAGES = 40;

// What lagfit takes off either end of a line.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Why the name cannot be a line of the plain input, or empty when it can.
std::string unreadableBecause(std::string_view name) {
  // The empty test has to come first, since front() and back() below have no defined result on an
  // empty string.
  if (name.empty()) return "is empty, and an empty line ends a sequence";
  if (name.find('\n') != std::string_view::npos) return "holds a line feed";
  if (isBlank(name.front())) return "begins with a blank, which lagfit takes off the line";
  if (isBlank(name.back())) return "ends with a blank, which lagfit takes off the line";
  return {};
}

}  // namespace

// Line s is the text of state s. Either every line is padded or paddedLines_ stays empty, and
// writeLines tells the two cases apart by that alone. One long line decides it for all: a 15-byte
// name with its line feed fits the 16 bytes, while a 16-byte name makes 17 and leaves the whole
// set unpadded.
LabelLines::LabelLines(std::vector<std::string> lines) : lines_(std::move(lines)) {
  for (const std::string& line : lines_) longest_ = std::max(longest_, line.size());
  if (longest_ > LINE_SLACK) return;
  paddedLines_.assign(lines_.size() * LINE_SLACK, '\0');
  for (std::size_t state = 0; state < lines_.size(); ++state) {
    std::memcpy(&paddedLines_[state * LINE_SLACK], lines_[state].data(), lines_[state].size());
    // The length without the padding is at most 16 here, so the cast to one byte loses nothing.
    lengths_.push_back(static_cast<std::uint8_t>(lines_[state].size()));
  }
}

LabelLines LabelLines::numbered(std::size_t states) {
  std::vector<std::string> lines;
  for (std::size_t state = 1; state <= states; ++state) lines.push_back(std::to_string(state) + "\n");
  return LabelLines(std::move(lines));
}

LabelLines LabelLines::named(const std::vector<std::string>& names, std::string_view mapName) {
  std::vector<std::string> lines;
  for (std::size_t state = 0; state < names.size(); ++state) {
    const std::string reason = unreadableBecause(names[state]);
    if (!reason.empty()) {
      throw cli::RunFailure(std::string(mapName) + ": the name of state " + std::to_string(state + 1) + ", " +
                            cli::quoteBytes(names[state], NAME_IN_MESSAGES) + ", " + reason +
                            ", so it cannot be a label of lagfit's plain input");
    }
    lines.push_back(names[state] + "\n");
  }
  return LabelLines(std::move(lines));
}

char* LabelLines::writeLines(const std::uint8_t* states, std::size_t count, char* out) const {
  if (!paddedLines_.empty()) {
    const char* const padded = paddedLines_.data();
    const std::uint8_t* const lengths = lengths_.data();
    for (std::size_t at = 0; at < count; ++at) {
      // Copies all 16 bytes but moves out only by the line's own length, so the next copy
      // overwrites the padding. The line of state number 3 writes 16 bytes and keeps 2. The
      // padding of the last line lies past the returned end, which is why the caller must leave
      // LINE_SLACK bytes of room.
      std::memcpy(out, padded + std::size_t{states[at]} * LINE_SLACK, LINE_SLACK);
      out += lengths[states[at]];
    }
    return out;
  }
  for (std::size_t at = 0; at < count; ++at) {
    const std::string& text = lines_[states[at]];
    out = std::copy(text.begin(), text.end(), out);
  }
  return out;
}

}  // namespace lagsim
