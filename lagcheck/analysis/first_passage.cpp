// Two matrices of lagtable's layout take turns as F_{k−1}, whose diagonal
// is cleared once it has been shown, and F_k; the whole table is never held.
#include "lagcheck/analysis/first_passage.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "lagtable/matrix_kernels.h"
#include "lagtable/transition_matrix.h"

namespace lagcheck {

void formFirstPassageTable(const SquareMatrix& chain, int lagCount, const LagVisitor& visitLag) {
  const auto order = static_cast<std::int32_t>(chain.order);
  if (order < 1 || order > lagtable::MAX_STATES || lagCount < 1) return;
  auto step = std::make_unique<lagtable::TransitionMatrix>();
  auto before = std::make_unique<lagtable::TransitionMatrix>();
  auto current = std::make_unique<lagtable::TransitionMatrix>();
  for (std::int32_t i = 1; i <= order; ++i) {
    for (std::int32_t j = 1; j <= order; ++j) {
      step->at(i, j) = chain(static_cast<std::size_t>(i) - 1, static_cast<std::size_t>(j) - 1);
    }
  }
  *current = *step;
  for (int lag = 1;; ++lag) {
    visitLag(lag, TablePower(*current));
    if (lag == lagCount) break;
    std::swap(before, current);
    for (std::int32_t j = 1; j <= order; ++j) before->at(j, j) = 0.0;
    lagtable::fastestMatrixKernel().multiply(lagtable::MAX_STATES, step->element, before->element, current->element,
                                             order, lagtable::RowRange{0, order});
  }
}

}  // namespace lagcheck
