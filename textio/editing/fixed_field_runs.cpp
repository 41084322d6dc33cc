// Runs of fixed fields: F7.4 through the run kernels, every other field one
// value at a time; a matrix block is gathered a piece of a row at a time.
#include "textio/editing/fixed_field_runs.h"

#include <algorithm>

#include "textio/editing/field_editing.h"
#include "textio/editing/probability_fields.h"

namespace textio {

void formatFixedFields(const double* values, std::size_t count, std::int32_t width, std::int32_t fractionDigits,
                       char* fields) {
  if (width == PROBABILITY_FIELD_WIDTH && fractionDigits == PROBABILITY_FRACTION_DIGITS) {
    formatProbabilityFields(values, count, fields);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    formatFixedField(values[i], width, fractionDigits, fields + static_cast<std::size_t>(width) * i);
  }
}

void formatFixedFieldsByRows(const double* matrix, std::int32_t leadingDimension, std::int32_t order, std::size_t first,
                             std::size_t count, std::int32_t width, std::int32_t fractionDigits, char* fields) {
  constexpr std::size_t PIECE = 128;
  double piece[PIECE];
  const auto columns = static_cast<std::size_t>(order);
  const auto ld = static_cast<std::size_t>(leadingDimension);
  while (count > 0) {
    const std::size_t row = first / columns;
    const std::size_t column = first % columns;
    const std::size_t length = std::min({count, columns - column, PIECE});
    const double* element = matrix + row + ld * column;
    for (std::size_t k = 0; k < length; ++k) piece[k] = element[ld * k];
    formatFixedFields(piece, length, width, fractionDigits, fields);
    fields += static_cast<std::size_t>(width) * length;
    first += length;
    count -= length;
  }
}

}  // namespace textio
