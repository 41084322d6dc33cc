// The records are built from the layout's own pieces and fields; lagtable's
// run-time ends every record of its table with CR LF.
#include "lagcheck/report/first_passage_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lagcheck/analysis/first_passage.h"
#include "lagtable/table_layout.h"
#include "lagtable/transition_matrix.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/fixed_field_runs.h"
#include "textio/editing/probability_fields.h"

namespace lagcheck {
namespace {

constexpr std::string_view RECORD_END = "\r\n";
// Lag 0, where no passage has ended yet.
const lagtable::TransitionMatrix NO_PASSAGE{};

void appendIntegerField(std::string& record, std::int32_t value, std::int32_t width) {
  std::string field(static_cast<std::size_t>(width), ' ');
  textio::formatIntegerField(value, width, 1, field.data());
  record += field;
}

std::string headerRecord(std::int32_t order) {
  std::string record = lagtable::HEADER_LEAD;
  for (std::int32_t from = 1; from <= order; ++from) {
    for (std::int32_t to = 1; to <= order; ++to) {
      if (from > 1 || to > 1) record += ' ';
      record += lagtable::LABEL_OPEN;
      appendIntegerField(record, from, lagtable::LABEL_STATE_WIDTH);
      record += lagtable::LABEL_SEPARATOR;
      appendIntegerField(record, to, lagtable::LABEL_STATE_WIDTH);
      record += lagtable::LABEL_CLOSE;
    }
  }
  return record + std::string(RECORD_END);
}

// A blank and the lag in I3, then the fields of the lag's matrix row by row.
std::string lagRecord(int lag, const lagtable::TransitionMatrix& matrix, std::int32_t order) {
  std::string record = " ";
  appendIntegerField(record, lag, lagtable::LAG_NUMBER_WIDTH);
  const auto count = static_cast<std::size_t>(order) * static_cast<std::size_t>(order);
  std::string fields(count * static_cast<std::size_t>(lagtable::PROBABILITY_WIDTH), ' ');
  textio::formatFixedFieldsByRows(matrix.element, lagtable::MAX_STATES, order, 0, count, lagtable::PROBABILITY_WIDTH,
                                  lagtable::PROBABILITY_DECIMALS, fields.data());
  return record + fields + std::string(RECORD_END);
}

}  // namespace

void writeFirstPassageTable(const SquareMatrix& chain, int lagCount,
                            const std::function<void(std::string_view)>& write) {
  const auto order = static_cast<std::int32_t>(chain.order);
  write(headerRecord(order));
  write(lagRecord(0, NO_PASSAGE, order));
  formFirstPassageTable(chain, lagCount,
                        [&](int lag, const TablePower& power) { write(lagRecord(lag, power.matrix(), order)); });
}

}  // namespace lagcheck
