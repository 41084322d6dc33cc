// Every lag from 1 to the last is formed and compared, since a row may come
// within epsilon of its limit and leave it again. Only the current power is
// kept.
#include "check/analysis/settling_lags.h"

#include <cmath>
#include <cstdint>

#include "lagtable/matrix_kernels.h"

namespace lagcheck {
namespace {

bool rowWithin(const SquareMatrix& power, const SquareMatrix& limits, std::size_t row, double epsilon) {
  for (std::size_t column = 0; column < power.order; ++column) {
    if (!(std::fabs(power(row, column) - limits(row, column)) <= epsilon)) return false;
  }
  return true;
}

}  // namespace

// lagtable's own product. A matrix stored row by row is its transpose stored
// column by column, and (A·B)ᵀ = Bᵀ·Aᵀ term for term: each element is the
// same sum over k ascending of the same rounded products, so the powers hold
// the bits of the table.
SquareMatrix nextPower(const SquareMatrix& previous, const SquareMatrix& step) {
  const auto order = static_cast<std::int32_t>(previous.order);
  SquareMatrix result = zeroMatrix(previous.order);
  lagtable::fastestMatrixKernel().multiply(order, step.entries.data(), previous.entries.data(), result.entries.data(),
                                           order, lagtable::RowRange{0, order});
  return result;
}

std::vector<std::optional<int>> firstSettledLags(const SquareMatrix& matrix, const SquareMatrix& limits, int lagCount,
                                                 double epsilon) {
  std::vector<int> lastLagOutside(matrix.order, 0);
  SquareMatrix power = matrix;
  for (int lag = 1; lag <= lagCount; ++lag) {
    if (lag > 1) power = nextPower(power, matrix);
    for (std::size_t row = 0; row < matrix.order; ++row) {
      if (!rowWithin(power, limits, row, epsilon)) lastLagOutside[row] = lag;
    }
  }
  std::vector<std::optional<int>> settled(matrix.order);
  for (std::size_t row = 0; row < matrix.order; ++row) {
    if (lastLagOutside[row] < lagCount) settled[row] = lastLagOutside[row] + 1;
  }
  return settled;
}

}  // namespace lagcheck
