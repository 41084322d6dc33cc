// Two matrices of lagtable's layout take turns as the lag before and the lag
// being formed, so the whole table is never held. The product is lagtable's
// fastest kernel over every row, then its trap test, on the calling thread
// alone: lagcheck starts no threads. The row chains that lagtable runs on
// its own threads give the same bits and end at the same lag with the same
// report, which is the earliest lag whose product traps.
#include "lagcheck/analysis/table_powers.h"

#include <memory>
#include <utility>

#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/read_only_platform.h"
#include "lagtable/matrix_kernels.h"
#include "runtime/floating_point_traps.h"
#include "textio/editing/fixed_field_runs.h"
#include "textio/editing/probability_fields.h"

namespace lagcheck {
namespace {

void noteAsterisks(int lag, const TablePower& power, const lagtable::TransitionMatrix& matrix, std::int32_t order,
                   std::vector<char>& fields, std::optional<AsteriskFields>& asterisks) {
  const auto count = static_cast<std::size_t>(order) * static_cast<std::size_t>(order);
  textio::formatFixedFieldsByRows(matrix.element, lagtable::MAX_STATES, order, 0, count,
                                  textio::PROBABILITY_FIELD_WIDTH, textio::PROBABILITY_FRACTION_DIGITS, fields.data());
  for (std::size_t field = 0; field < count; ++field) {
    if (fields[field * textio::PROBABILITY_FIELD_WIDTH] != '*') continue;
    if (!asterisks) {
      const std::size_t row = field / static_cast<std::size_t>(order);
      const std::size_t column = field % static_cast<std::size_t>(order);
      asterisks = AsteriskFields{0, lag, row, column, power(row, column)};
    }
    ++asterisks->count;
  }
}

}  // namespace

TableOutcome formLagTable(const SquareMatrix& matrix, int lagCount, const LagVisitor& visitLag) {
  TableOutcome outcome;
  const auto order = static_cast<std::int32_t>(matrix.order);
  if (order < 1 || order > lagtable::MAX_STATES || lagCount < 1) return outcome;
  auto tpm = std::make_unique<lagtable::TransitionMatrix>();
  auto before = std::make_unique<lagtable::TransitionMatrix>();
  auto current = std::make_unique<lagtable::TransitionMatrix>();
  for (std::size_t i = 0; i < matrix.order; ++i) {
    for (std::size_t j = 0; j < matrix.order; ++j) {
      tpm->at(static_cast<std::int32_t>(i) + 1, static_cast<std::int32_t>(j) + 1) = matrix(i, j);
    }
  }
  *current = *tpm;
  std::vector<char> fields(matrix.order * matrix.order * textio::PROBABILITY_FIELD_WIDTH);
  std::optional<AsteriskFields> asterisks;
  int lag = 1;
  const ReadOnlyRun run = runReadOnly({}, [&] {
    for (;; ++lag) {
      const TablePower power(*current);
      noteAsterisks(lag, power, *current, order, fields, asterisks);
      if (visitLag) visitLag(lag, power);
      // What the editing and the visitor raised is theirs: the trap test
      // after the next product must see that product's conditions alone,
      // as lagtable's does.
      runtime::clearFloatingPointStatus();
      if (lag == lagCount) break;
      std::swap(before, current);
      lagtable::fastestMatrixKernel().multiply(lagtable::MAX_STATES, before->element, tpm->element, current->element,
                                               order, lagtable::RowRange{0, order});
      runtime::checkFloatingPointTraps();
    }
  });
  if (run.endStatus) {
    outcome.trap = TrappedLag{lag + 1, reportLines(run.standardError)};
  } else {
    outcome.asterisks = asterisks;
  }
  return outcome;
}

}  // namespace lagcheck
