// A warning about the checked file: what looks wrong, and the line and
// column it is about. The warnings section lists them in the order of the
// file.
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

}  // namespace lagcheck
