// A warning about the checked file: what looks wrong, and likely can be
// fixed, with the line and column it is about; and a note, a fact about
// lagtable's output. The warnings section lists them in the order of the
// file, the notes section in the order found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lagcheck {

struct Warning {
  std::int64_t line = 0;
  std::int64_t column = 0;
  std::string text;
};

// In the order of the file: by line and column, warnings of one place in
// the order given.
void sortWarnings(std::vector<Warning>& warnings);

// "Warnings" and a line for each, ordered by line and column (warnings of
// one place in the order given), or "No warnings". Lines end with a line
// feed.
std::string formatWarnings(std::vector<Warning> warnings);

// A note: a fact about lagtable's output for this file, not a fault in it,
// which does not count against the file.
using Note = std::string;

// "Notes" and each of them, or nothing when there are none.
std::string formatNotes(const std::vector<Note>& notes);

// The lines of a report are at most this long where their words allow.
constexpr std::size_t LINE_WIDTH = 79;

// The text after its lead, broken at blanks so that lines stay within
// LINE_WIDTH where its words allow; continued lines begin with
// continuation. Each line ends with a line feed.
std::string wrappedWords(std::string line, std::string_view text, std::string_view continuation);

}  // namespace lagcheck
