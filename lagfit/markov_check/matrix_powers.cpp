// The product runs row by row, and within a row over the terms m of the sum
// in the outer loop and the columns j in the inner one: each element still
// receives its terms in ascending m, while the inner loop runs over
// consecutive columns, which the compiler can do several at a time.
#include "lagfit/markov_check/matrix_powers.h"

#include <algorithm>
#include <atomic>

#include "lagfit/markov_check/matrix_products_testing.h"

namespace lagfit {

namespace {

std::atomic<std::uint64_t> productsSoFar{0};

}  // namespace

std::uint64_t matrixProductsFormed() { return productsSoFar.load(); }

MatrixPowers::MatrixPowers(const std::vector<double>& matrix, std::size_t states)
    : matrix_(matrix), states_(states), power_(matrix), next_(matrix.size()) {}

void MatrixPowers::advance() {
  const std::size_t n = states_;
  for (std::size_t i = 0; i < n; ++i) {
    double* const row = &next_[i * n];
    std::fill_n(row, n, 0.0);
    for (std::size_t m = 0; m < n; ++m) {
      const double left = power_[i * n + m];
      const double* const right = &matrix_[m * n];
      for (std::size_t j = 0; j < n; ++j) row[j] += left * right[j];
    }
  }
  power_.swap(next_);
  ++exponent_;
  productsSoFar.fetch_add(1, std::memory_order_relaxed);
}

std::vector<double> matrixPower(const std::vector<double>& matrix, std::size_t states, std::size_t k) {
  if (k == 0) {
    std::vector<double> identity(states * states, 0.0);
    for (std::size_t i = 0; i < states; ++i) identity[i * states + i] = 1.0;
    return identity;
  }
  MatrixPowers powers(matrix, states);
  while (powers.exponent() < k) powers.advance();
  return powers.current();
}

}  // namespace lagfit
