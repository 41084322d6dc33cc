// The columns are found among the header's cells as the table reader gave
// them, unquoted.
#include "lagfit/input/input_layout.h"

#include <charconv>

#include "lagfit/input/input_error.h"

namespace lagfit {

namespace {

// Names are tried before numbers, and the first of two equal names wins. In a header of 5, 3, 1
// the wanted text "3" gives index 1, the cell named 3, and not index 2.
std::size_t resolveColumn(const std::string& wanted, const std::vector<std::string>& header, const char* option) {
  for (std::size_t index = 0; index < header.size(); ++index) {
    if (header[index] == wanted) return index;
  }
  std::size_t number = 0;
  const char* end = wanted.data() + wanted.size();
  const auto [stop, error] = std::from_chars(wanted.data(), end, number);
  // The number must use up the whole text, so "2x" is refused, as is one too large for size_t.
  // Zero is refused because number - 1 would wrap around.
  if (error == std::errc() && stop == end && number >= 1) return number - 1;
  throw InputError(std::string("the header has no column '") + wanted + "' (" + option + ")");
}

}  // namespace

// A text of blanks alone comes back empty, which parseRecords takes as the end of a sequence.
std::string_view withoutBlanksAtTheEnds(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

ColumnChoice chooseColumns(const InputLayout& layout, const std::vector<std::string>& header) {
  ColumnChoice choice;
  if (!layout.column) return choice;
  choice.table = true;
  choice.column = resolveColumn(*layout.column, header, "--column");
  choice.cellsNeeded = choice.column + 1;
  if (layout.byColumn) {
    choice.byColumn = resolveColumn(*layout.byColumn, header, "--by");
    // The furthest column read decides: indexes 1 and 4 need 5 cells, in whichever order they
    // stand.
    if (*choice.byColumn + 1 > choice.cellsNeeded) choice.cellsNeeded = *choice.byColumn + 1;
  }
  return choice;
}

}  // namespace lagfit
