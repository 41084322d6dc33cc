// Widths are counted in characters: the cells are ASCII but for the names
// of states, which are UTF-8.
#include "lagcheck/report/table_text.h"

#include <algorithm>

#include "lagcheck/warnings/message_numbers.h"

namespace lagcheck {

// Turns cells or numbers into plain text for the report. formatStateMatrix makes cells of its
// values and hands them to formatTextTable, which measures the heading and the rows before it
// writes a line, because the padding depends on the widest cell. The heading fixes the number of
// columns, so a row must not have more cells than it. rowsOf cuts a flat matrix into rows, and
// extremesText describes values by two entries instead of a grid.
std::string formatTextTable(const TextTable& table) {
  std::vector<std::size_t> widths(table.heading.size(), 0);
  auto widen = [&widths](const std::vector<std::string>& cells) {
    for (std::size_t at = 0; at < cells.size(); ++at) widths[at] = std::max(widths[at], displayWidth(cells[at]));
  };
  widen(table.heading);
  for (const auto& row : table.rows) widen(row);
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t at = 0; at < cells.size(); ++at) {
      // Cannot go below zero, as widen has already measured this cell.
      const std::string padding(widths[at] - displayWidth(cells[at]), ' ');
      const bool left = at < table.leftAligned.size() && table.leftAligned[at];
      text += "  " + (left ? cells[at] + padding : padding + cells[at]);
    }
    // Drops the padding after a left-aligned last cell. In a line of blanks nothing is found, and
    // npos + 1 is 0, so the whole text goes and an empty line remains.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
  };
  std::string out = line(table.heading);
  for (const auto& row : table.rows) out += line(row);
  return out;
}

// values is indexed by position in states, not by state: with states {4, 7}, values[1][0] is the
// row of state 7 and the column of state 4. The headings come last because they are cut to widths
// known only after the rows.
std::string formatStateMatrix(const StateNaming& labels, const std::vector<std::size_t>& states,
                              const std::vector<std::vector<double>>& values, int digits) {
  TextTable table{{"i \\ j"}, {}, {labels.named()}};
  std::vector<std::size_t> widths(states.size());
  for (std::size_t k = 0; k < states.size(); ++k) {
    std::vector<std::string> row{labels.rowLabel(states[k])};
    for (std::size_t l = 0; l < states.size(); ++l) {
      row.push_back(significantText(values[k][l], digits));
      // The state's number is a lower limit, so that the heading can show it whole.
      widths[l] = std::max({widths[l], row.back().size(), StateNaming::number(states[l]).size()});
    }
    table.rows.push_back(std::move(row));
  }
  for (std::size_t l = 0; l < states.size(); ++l) table.heading.push_back(labels.heading(states[l], widths[l]));
  return formatTextTable(table);
}

// With order 3, row 1 takes entries 3 to 5; entries must hold order * order values.
std::vector<std::vector<double>> rowsOf(const std::vector<double>& entries, std::size_t order) {
  std::vector<std::vector<double>> rows(order);
  for (std::size_t row = 0; row < order; ++row) {
    rows[row].assign(entries.begin() + static_cast<std::ptrdiff_t>(row * order),
                     entries.begin() + static_cast<std::ptrdiff_t>((row + 1) * order));
  }
  return rows;
}

std::string extremesText(const std::vector<double>& values, int digits,
                         const std::function<std::string(std::size_t)>& place) {
  // The searches below would return end() for no values, which must not be dereferenced.
  if (values.empty()) return {};
  const auto smallest = std::min_element(values.begin(), values.end());
  const auto largest = std::max_element(values.begin(), values.end());
  const auto at = [&values](auto found) { return static_cast<std::size_t>(found - values.begin()); };
  return "smallest " + significantText(*smallest, digits) + " " + place(at(smallest)) + ", largest " +
         significantText(*largest, digits) + " " + place(at(largest));
}

}  // namespace lagcheck
