// Cells are cut at the delimiter outside double quotes; the header's cells
// are read the same way as every other line's.
#include "lagfit/input/input_layout.h"

#include <charconv>

#include "lagfit/input/input_error.h"

namespace lagfit {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::size_t resolveColumn(const std::string& wanted, char delimiter, std::string_view headerLine, const char* option) {
  std::string scratch;
  for (std::size_t index = 0;; ++index) {
    const auto cell = cellAt(headerLine, index, delimiter, scratch);
    if (!cell) break;
    if (*cell == wanted) return index;
  }
  std::size_t number = 0;
  const char* end = wanted.data() + wanted.size();
  const auto [stop, error] = std::from_chars(wanted.data(), end, number);
  if (error == std::errc() && stop == end && number >= 1) return number - 1;
  throw InputError(std::string("the header has no column '") + wanted + "' (" + option + ")");
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::string_view> cellAt(std::string_view line, std::size_t index, char delimiter, std::string& scratch) {
  std::size_t at = 0;
  for (std::size_t cell = 0;; ++cell) {
    std::size_t begin = at;
    while (begin < line.size() && isBlank(line[begin]) && line[begin] != delimiter) ++begin;
    if (begin < line.size() && line[begin] == '"') {
      scratch.clear();
      std::size_t position = begin + 1;
      while (position < line.size()) {
        if (line[position] == '"') {
          if (position + 1 < line.size() && line[position + 1] == '"') {
            scratch.push_back('"');
            position += 2;
            continue;
          }
          break;
        }
        scratch.push_back(line[position++]);
      }
      std::size_t next = line.find(delimiter, position);
      if (cell == index) return std::string_view(scratch);
      if (next == std::string_view::npos) return std::nullopt;
      at = next + 1;
      continue;
    }
    const std::size_t next = line.find(delimiter, at);
    if (cell == index)
      return trimmed(line.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
    if (next == std::string_view::npos) return std::nullopt;
    at = next + 1;
  }
}

ColumnChoice chooseColumns(const InputLayout& layout, std::string_view headerLine) {
  ColumnChoice choice;
  if (!layout.column) return choice;
  choice.table = true;
  choice.column = resolveColumn(*layout.column, layout.delimiter, headerLine, "--column");
  choice.cellsNeeded = choice.column + 1;
  if (layout.byColumn) {
    choice.byColumn = resolveColumn(*layout.byColumn, layout.delimiter, headerLine, "--by");
    if (*choice.byColumn + 1 > choice.cellsNeeded) choice.cellsNeeded = *choice.byColumn + 1;
  }
  return choice;
}

}  // namespace lagfit
