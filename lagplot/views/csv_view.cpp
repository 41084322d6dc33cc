// The table in long form, one line per value: lag, from-state, to-state and
// the value as the table shows it, as a plain decimal with four places; an
// empty value where the table has asterisks. State numbers come from the
// value's place in the record, since the table's own labels cannot show
// states from 10 on.
#include "lagplot/views/views.h"

#include "lagplot/drawing/svg_text.h"

namespace lagplot {
namespace {

constexpr std::size_t DRAIN_SIZE = 1U << 20U;

}  // namespace

void writeCsv(const TransitionTable& table, const std::vector<int>& states, LagRange lags, std::string& out,
              const std::function<void(std::string&)>& drain) {
  out += "lag,from,to,p\n";
  for (int lag = lags.first; lag <= lags.last; ++lag) {
    for (const int i : states) {
      for (const int j : states) {
        appendInteger(out, lag);
        out += ',';
        appendInteger(out, i);
        out += ',';
        appendInteger(out, j);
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
