// A byte-order mark, skipped; and labels that other programs write for a
// missing value, which stay states unless --missing says otherwise.
#include "lagfit/output/input_notes.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "lagfit/input/label_text.h"

namespace lagfit {

namespace {

// How R, SQL, Python and SAS write a missing value.
constexpr std::array<std::string_view, 6> MISSING_SPELLINGS = {"NA", "NaN", "nan", "NULL", "null", "."};

}  // namespace

std::vector<std::string> inputNotes(const Tallies& tallies, const std::vector<std::string>& labels, bool missingGiven) {
  std::vector<std::string> notes;
  if (tallies.byteOrderMark) notes.emplace_back("the input begins with a UTF-8 byte-order mark, which was skipped");
  if (!tallies.holdsSequences()) {
    notes.emplace_back("count tables give transitions, not sequences: no bootstrap, so each p-value is a chi-square p");
  }
  if (missingGiven) return notes;
  for (std::size_t state = 0; state < labels.size(); ++state) {
    if (std::find(MISSING_SPELLINGS.begin(), MISSING_SPELLINGS.end(), labels[state]) == MISSING_SPELLINGS.end()) {
      continue;
    }
    notes.push_back("state " + std::to_string(state + 1) + " is the label " + labelInMessage(labels[state]) +
                    ", which often stands for a missing value; --missing " + labels[state] + " reads it as one");
  }
  return notes;
}

}  // namespace lagfit
