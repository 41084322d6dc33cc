// A warning about the checked file: what looks wrong, and likely can be
// fixed, with the line and column it is about; and a note, a fact about
// lagtable's output. The warnings section lists them in the order of the
// file, the notes section in the order found.
#pragma once

#include <cstdint>
#include <string>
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

}  // namespace lagcheck
