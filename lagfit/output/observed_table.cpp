// The records are built from the pieces and fields of lagtable's layout
// (lagtable/table_layout.h) with its own editing: the labels and lag numbers
// as its I1 and I3 fields, the frequencies as its runs of F7.4 fields, so
// that the bytes are those lagtable would write for the same values.
#include "lagfit/output/observed_table.h"

#include <cstdint>
#include <vector>

#include "lagtable/table_layout.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/probability_fields.h"

namespace lagfit {

namespace {

constexpr char RECORD_END[] = "\r\n";

void appendIntegerField(std::string& text, std::size_t value, std::int32_t width) {
  char field[8];
  textio::formatIntegerField(static_cast<std::int32_t>(value), width, 1, field);
  text.append(field, static_cast<std::size_t>(width));
}

void appendHeader(std::string& text, std::size_t states) {
  text += lagtable::HEADER_LEAD;
  for (std::size_t from = 1; from <= states; ++from) {
    for (std::size_t to = 1; to <= states; ++to) {
      if (from > 1 || to > 1) text += ' ';
      text += lagtable::LABEL_OPEN;
      appendIntegerField(text, from, lagtable::LABEL_STATE_WIDTH);
      text += lagtable::LABEL_SEPARATOR;
      appendIntegerField(text, to, lagtable::LABEL_STATE_WIDTH);
      text += lagtable::LABEL_CLOSE;
    }
  }
  text += RECORD_END;
}

}  // namespace

std::string observedTableText(const TransitionCounts& counts, std::size_t states, std::size_t lastLag) {
  std::string text;
  appendHeader(text, states);
  const auto width = static_cast<std::size_t>(lagtable::PROBABILITY_WIDTH);
  std::vector<double> row(states);
  std::string fields(states * width, ' ');
  for (std::size_t lag = 0; lag <= lastLag; ++lag) {
    text += ' ';
    appendIntegerField(text, lag, lagtable::LAG_NUMBER_WIDTH);
    for (std::size_t from = 0; from < states; ++from) {
      std::uint64_t total = 0;
      for (std::size_t to = 0; to < states; ++to) {
        const std::uint64_t n = lag == 0 ? (to == from ? counts.visits[from] : 0) : counts.pair(lag, from, to);
        row[to] = static_cast<double>(n);
        total += n;
      }
      if (total == 0) {
        text.append(states * width, '*');
        continue;
      }
      for (std::size_t to = 0; to < states; ++to) row[to] /= static_cast<double>(total);
      textio::formatProbabilityFields(row.data(), states, fields.data());
      text += fields;
    }
    text += RECORD_END;
  }
  return text;
}

}  // namespace lagfit
