// How the lines of the input hold the observations: the whole trimmed line
// as the label, or one column of a delimited table with a header, with an
// optional column whose changes start new sequences, and a label that
// stands for a missing value. No line, nor record of a table, may be longer
// than the longest label allowed, so that what is held of the input at a
// time stays bounded whatever its bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lagfit {

inline constexpr std::size_t DEFAULT_MAX_LABEL = std::size_t{64} << 10U;

struct InputLayout {
  // A column of a table; when empty, every line is one label.
  std::optional<std::string> column;
  char delimiter = ',';
  std::optional<std::string> byColumn;
  std::optional<std::string> missingLabel;
  // The most bytes of a line, or of a record of a table, before its line feed.
  std::size_t maxLabel = DEFAULT_MAX_LABEL;
};

// The columns named by an InputLayout, found in the header, counted from 0.
struct ColumnChoice {
  bool table = false;
  std::size_t column = 0;
  std::optional<std::size_t> byColumn;
  std::size_t cellsNeeded = 0;
};

// Finds NAME or K (counted from 1) among the header's cells; a name that
// the header holds wins over a number. Throws InputError naming the column
// when the header has no such column.
ColumnChoice chooseColumns(const InputLayout& layout, const std::vector<std::string>& header);

// Blanks, tabs and the carriage return of a CR LF line end: the space,
// and the controls from tab to carriage return but the line feed.
inline bool isBlank(char c) { return c == ' ' || (static_cast<unsigned char>(c - '\t') <= '\r' - '\t' && c != '\n'); }

// Blanks off both ends: most texts have none, and are returned at once.
std::string_view withoutBlanksAtTheEnds(std::string_view text);
inline std::string_view trimmed(std::string_view text) {
  if (!text.empty() && !isBlank(text.front()) && !isBlank(text.back())) return text;
  return withoutBlanksAtTheEnds(text);
}

}  // namespace lagfit
