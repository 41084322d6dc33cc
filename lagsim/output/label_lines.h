// The line each state is written as in lagfit's plain input: its label and
// a line feed. Without a state map the labels are the state numbers from 1;
// a name of the map must read back as itself, so it may hold no line feed,
// be empty, or begin or end with a blank (space, tab, carriage return,
// vertical tab or form feed), which lagfit takes off a line. The lines of a
// path of states are written with one copy of a fixed width each where
// every line is short, so that a long path costs about a byte of work a
// state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lagsim {

// The bytes after a path's lines that writeLines may overwrite.
inline constexpr std::size_t LINE_SLACK = 16;

class LabelLines {
 public:
  // "1" to "N".
  static LabelLines numbered(std::size_t states);
  // The names of the map (cli/state_map.h), which mapName names in
  // messages; throws cli::RunFailure for a name the plain input cannot hold.
  static LabelLines named(const std::vector<std::string>& names, std::string_view mapName);

  std::size_t stateCount() const { return lines_.size(); }
  std::string_view line(std::size_t state) const { return lines_[state]; }
  // The bytes of the longest line, its line feed included.
  std::size_t longest() const { return longest_; }

  // Writes the lines of the states at out, which has room for
  // count * longest() + LINE_SLACK bytes, and returns the end of them.
  char* writeLines(const std::uint8_t* states, std::size_t count, char* out) const;

 private:
  explicit LabelLines(std::vector<std::string> lines);

  std::vector<std::string> lines_;  // each with its line feed
  std::size_t longest_ = 0;
  // Where every line fits LINE_SLACK bytes: each padded to that width.
  std::vector<char> paddedLines_;
  std::vector<std::uint8_t> lengths_;
};

}  // namespace lagsim
