// Widths are counted in bytes: every cell is ASCII.
#include "lagcheck/report/table_text.h"

#include <algorithm>

#include "lagcheck/warnings/number_text.h"

namespace lagcheck {

std::string formatTextTable(const TextTable& table) {
  std::vector<std::size_t> widths(table.heading.size(), 0);
  auto widen = [&widths](const std::vector<std::string>& cells) {
    for (std::size_t at = 0; at < cells.size(); ++at) widths[at] = std::max(widths[at], cells[at].size());
  };
  widen(table.heading);
  for (const auto& row : table.rows) widen(row);
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t at = 0; at < cells.size(); ++at) {
      const std::string padding(widths[at] - cells[at].size(), ' ');
      const bool left = at < table.leftAligned.size() && table.leftAligned[at];
      text += "  " + (left ? cells[at] + padding : padding + cells[at]);
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
  };
  std::string out = line(table.heading);
  for (const auto& row : table.rows) out += line(row);
  return out;
}

std::string extremesText(const std::vector<double>& values, int digits,
                         const std::function<std::string(std::size_t)>& place) {
  if (values.empty()) return {};
  const auto smallest = std::min_element(values.begin(), values.end());
  const auto largest = std::max_element(values.begin(), values.end());
  const auto at = [&values](auto found) { return static_cast<std::size_t>(found - values.begin()); };
  return "smallest " + significantText(*smallest, digits) + " " + place(at(smallest)) + ", largest " +
         significantText(*largest, digits) + " " + place(at(largest));
}

}  // namespace lagcheck
