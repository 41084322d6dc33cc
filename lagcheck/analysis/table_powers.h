// lagtable's table of a matrix, formed as lagtable forms it: lag 1 is the
// matrix itself, and every lag after it is the lag before times the matrix,
// through lagtable's own product with its test for floating-point traps, on
// the read-only run-time. The outcome is then lagtable's own: the lag whose
// product ends the run, with the run-time's report word for word, or else
// the fields of the table that the editing library's F7.4 shows as
// asterisks. A visitor sees every lag that the run forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lagcheck/reading/square_matrix.h"
#include "lagtable/transition_matrix.h"

namespace lagcheck {

struct TrappedLag {
  int lag = 0;
  // The report's lines, without the empty first one.
  std::vector<std::string> report;
};

// The fields of the written table that do not fit F7.4, with the first of
// them: the first lag that has any, and its first field row by row.
struct AsteriskFields {
  std::int64_t count = 0;
  int firstLag = 0;
  std::size_t row = 0;
  std::size_t column = 0;
  double value = 0.0;
};

struct TableOutcome {
  std::optional<TrappedLag> trap;
  // Only for a table that is written: a trap ends the run before any.
  std::optional<AsteriskFields> asterisks;
};

// A power as the table holds it, states counted from 0.
class TablePower {
 public:
  explicit TablePower(const lagtable::TransitionMatrix& matrix) : matrix_(&matrix) {}
  double operator()(std::size_t row, std::size_t column) const {
    return matrix_->at(static_cast<std::int32_t>(row) + 1, static_cast<std::int32_t>(column) + 1);
  }
  // In lagtable's own layout, for its editing of the lag's fields.
  const lagtable::TransitionMatrix& matrix() const { return *matrix_; }

 private:
  const lagtable::TransitionMatrix* matrix_;
};

using LagVisitor = std::function<void(int lag, const TablePower& power)>;

// Lags 1 to lagCount of the table of a matrix of 1 to 80 states; the
// visitor, when given, sees each lag as soon as it is formed.
TableOutcome formLagTable(const SquareMatrix& matrix, int lagCount, const LagVisitor& visitLag = {});

}  // namespace lagcheck
