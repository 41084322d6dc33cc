// The table in long form, one line per value: lag, from-state, to-state and
// the value as the table shows it, as a plain decimal with four places; an
// empty value where the table has asterisks. State numbers come from the
// value's place in the record, since the table's own labels cannot show
// states from 10 on; names from the state map stand in their place, quoted
// as CSV quotes a cell where they hold a comma, a quote, a line end or an
// outer blank.
#include "lagplot/views/views.h"

#include "lagplot/drawing/svg_text.h"

namespace lagplot {
namespace {

constexpr std::size_t DRAIN_SIZE = 1U << 20U;

std::string csvCell(const std::string& text) {
  const bool quoted =
      text.find_first_of(",\"\r\n") != std::string::npos || text.starts_with(' ') || text.ends_with(' ');
  if (!quoted) return text;
  std::string cell = "\"";
  for (const char c : text) {
    if (c == '"') cell += '"';
    cell += c;
  }
  return cell + '"';
}

}  // namespace

void writeCsv(const LagTable& table, const std::vector<int>& states, LagRange lags, const StateNames& names,
              std::string& out, const std::function<void(std::string&)>& drain) {
  std::vector<std::string> cells(static_cast<std::size_t>(table.stateCount) + 1);
  for (const int state : states) cells[static_cast<std::size_t>(state)] = csvCell(names.of(state));
  out += "lag,from,to,p\n";
  for (int lag = lags.first; lag <= lags.last; ++lag) {
    for (const int i : states) {
      for (const int j : states) {
        appendInteger(out, lag);
        out += ',';
        out += cells[static_cast<std::size_t>(i)];
        out += ',';
        out += cells[static_cast<std::size_t>(j)];
        out += ',';
        const auto value = table.at(lag, i, j);
        if (value != MISSING_VALUE) appendValueText(out, value);
        out += '\n';
      }
    }
    if (out.size() >= DRAIN_SIZE) drain(out);
  }
  drain(out);
}

}  // namespace lagplot
