// The product in portable code for processors without a vector kernel of
// their own: the range's rows of C are built a column at a time, four columns
// per pass, as C(rows, j) += A(rows, k)·B(k, j) for k ascending. Only the
// order in which different elements are visited differs from the triple
// loop's, whatever the compiler vectorises.
#include <algorithm>
#include <cstddef>

#include "lagtable/internal/matrix_kernel_functions.h"

namespace lagtable {

namespace {

constexpr std::int32_t COLUMNS_PER_PASS = 4;

// a and c point at the first row of the range, b and c at the first of the
// columns.
template <std::int32_t COLUMNS>
void multiplyColumns(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                     std::int32_t rows) {
  for (std::int32_t col = 0; col < COLUMNS; ++col) {
    for (std::int32_t i = 0; i < rows; ++i) c[i + ld * col] = +0.0;
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const double* aColumn = a + ld * k;
    double factor[COLUMNS];
    for (std::int32_t col = 0; col < COLUMNS; ++col) factor[col] = b[k + ld * col];
    for (std::int32_t i = 0; i < rows; ++i) {
      const double term = aColumn[i];
      for (std::int32_t col = 0; col < COLUMNS; ++col) {
        const double product = term * factor[col];
        c[i + ld * col] = product + c[i + ld * col];
      }
    }
  }
}

}  // namespace

void multiplyMatricesColumns(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n,
                             RowRange rows) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  const double* aRows = a + rows.first;
  for (std::int32_t j = 0; j < n; j += COLUMNS_PER_PASS) {
    const double* bColumns = b + ld * j;
    double* cBlock = c + rows.first + ld * j;
    switch (std::min(COLUMNS_PER_PASS, n - j)) {
      case 1:
        multiplyColumns<1>(ld, aRows, bColumns, cBlock, n, rows.count);
        break;
      case 2:
        multiplyColumns<2>(ld, aRows, bColumns, cBlock, n, rows.count);
        break;
      case 3:
        multiplyColumns<3>(ld, aRows, bColumns, cBlock, n, rows.count);
        break;
      default:
        multiplyColumns<4>(ld, aRows, bColumns, cBlock, n, rows.count);
        break;
    }
  }
}

}  // namespace lagtable
