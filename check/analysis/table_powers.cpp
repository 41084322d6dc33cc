// Two matrices of lagtable's layout take turns as the lag before and the lag
// being formed, so the whole table is never held. The product is
// multiplyMatrices, the call that forms a whole lag with its trap test; the
// row chains of lagtable's threads give the same bits and end at the same
// lag with the same report, which is the earliest lag whose product traps.
#include "check/analysis/table_powers.h"

#include <memory>
#include <utility>

#include "check/reading/file_reading.h"
#include "check/reading/read_only_platform.h"
#include "lagtable/matrix_powers.h"
#include "textio/editing/probability_fields.h"

namespace lagcheck {
namespace {

void noteAsterisks(int lag, const TablePower& power, const lagtable::TransitionMatrix& matrix, std::int32_t order,
                   std::vector<char>& fields, std::optional<AsteriskFields>& asterisks) {
  const auto count = static_cast<std::size_t>(order) * static_cast<std::size_t>(order);
  textio::formatProbabilityFieldsByRows(matrix.element, lagtable::MAX_STATES, order, 0, count, fields.data());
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
  for (std::int32_t i = 1; i <= order; ++i) {
    for (std::int32_t j = 1; j <= order; ++j) tpm->at(i, j) = matrix(i - 1, j - 1);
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
      if (lag == lagCount) break;
      std::swap(before, current);
      lagtable::multiplyMatrices(lagtable::MAX_STATES, before->element, tpm->element, current->element, order);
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
