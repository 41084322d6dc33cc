// How the report names a state: by its number, from 1, and, with --labels,
// by the name lagfit's state map gives it beside the number. A name is
// shown as the map writes it (cli/state_map.h: quoted when it is not plain
// printable text), and shortened with an ellipsis where a column is
// narrow; the JSON document has it whole. Widths count characters of
// UTF-8 text, not bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lagcheck {

// The widest a name stands in a column of names.
constexpr std::size_t NAME_COLUMN_WIDTH = 16;

// The characters of UTF-8 text: its bytes that do not continue a sequence.
std::size_t displayWidth(std::string_view text);

// The text in at most width characters: whole when it fits, else its first
// characters and "…".
std::string shortened(std::string_view text, std::size_t width);

class StateNaming {
 public:
  // names: one for each state, or none.
  explicit StateNaming(std::vector<std::string> names = {});

  bool named() const { return !shown_.empty(); }
  // "3".
  static std::string number(std::size_t state) { return std::to_string(state + 1); }
  // The name as the map writes it, whole; empty without names.
  const std::string& name(std::size_t state) const;
  // The name in at most NAME_COLUMN_WIDTH characters.
  std::string shortName(std::size_t state) const { return shortened(name(state), NAME_COLUMN_WIDTH); }
  // "3", or "3 sun" in at most NAME_COLUMN_WIDTH characters after the number.
  std::string rowLabel(std::size_t state) const;
  // A state in a sentence: "3", or "3 (sun)" with the name shortened so.
  std::string reference(std::size_t state) const;
  // A column's heading in at most width characters: the number whole, and
  // as much of the name as fits after it.
  std::string heading(std::size_t state, std::size_t width) const;

 private:
  std::vector<std::string> shown_;
};

}  // namespace lagcheck
