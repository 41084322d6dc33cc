// The written form of a name comes from the state map's own line, so that
// the report quotes a name exactly where the map does.
#include "lagcheck/report/state_naming.h"

#include <algorithm>
#include <utility>

#include "cli/state_map.h"

namespace lagcheck {
namespace {

// Keeps the names as the report shows them and fits them to a column. The constructor stores them
// in state order, name() finds them by state from 0, and the label methods put the number first
// and add a name only when there are names. Widths are counted in UTF-8 characters, not bytes, so
// a cut never splits one.
constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";

// Continuation bytes have the form 10xxxxxx. The ellipsis, E2 80 A6, has two of them and so counts
// as one column.
bool continuesASequence(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

// Lets name() return a reference that stays valid for a state without a name.
const std::string NO_NAME;

}  // namespace

std::size_t displayWidth(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !continuesASequence(c); }));
}

std::string shortened(std::string_view text, std::size_t width) {
  if (displayWidth(text) <= width) return std::string(text);
  if (width == 0) return {};
  std::size_t end = 0;
  for (std::size_t kept = 0; end < text.size(); ++end) {
    // Stops at the start of character number width, leaving a column for the ellipsis: width 5
    // keeps four characters of a longer text.
    if (!continuesASequence(text[end]) && kept++ == width - 1) break;
  }
  return std::string(text.substr(0, end)) + std::string(ELLIPSIS);
}

StateNaming::StateNaming(std::vector<std::string> names) {
  for (std::size_t state = 0; state < names.size(); ++state) {
    const std::string line = cli::stateMapLine(state + 1, names[state]);
    // The first " = " is the map's own separator, so one inside the name is kept.
    shown_.push_back(line.substr(line.find(" = ") + 3));
  }
}

const std::string& StateNaming::name(std::size_t state) const {
  return state < shown_.size() ? shown_[state] : NO_NAME;
}

std::string StateNaming::rowLabel(std::size_t state) const {
  return named() ? number(state) + " " + shortName(state) : number(state);
}

std::string StateNaming::reference(std::size_t state) const {
  return named() ? number(state) + " (" + shortName(state) + ")" : number(state);
}

std::string StateNaming::heading(std::size_t state, std::size_t width) const {
  std::string numbered = number(state);
  // Room is needed for the number, a blank and one column of name. Number 12 in width 6 leaves 3
  // columns for the name.
  if (!named() || width < numbered.size() + 2) return numbered;
  return numbered + " " + shortened(name(state), width - numbered.size() - 1);
}

}  // namespace lagcheck
