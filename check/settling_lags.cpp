// Every lag from 1 to the last is formed and compared, since a row may come
// within epsilon of its limit and leave it again. Only the current power is
// kept.
#include "check/settling_lags.h"

#include <cmath>

namespace lagcheck {
namespace {

bool rowWithin(const SquareMatrix& power, const SquareMatrix& limits, std::size_t row, double epsilon) {
  for (std::size_t column = 0; column < power.order; ++column) {
    if (!(std::fabs(power(row, column) - limits(row, column)) <= epsilon)) return false;
  }
  return true;
}

}  // namespace

SquareMatrix nextPower(const SquareMatrix& previous, const SquareMatrix& step) {
  const std::size_t order = previous.order;
  SquareMatrix result = zeroMatrix(order);
  for (std::size_t i = 0; i < order; ++i) {
    for (std::size_t j = 0; j < order; ++j) {
      double sum = +0.0;
      for (std::size_t k = 0; k < order; ++k) {
        const double product = previous(i, k) * step(k, j);
        sum = product + sum;
      }
      result(i, j) = sum;
    }
  }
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
