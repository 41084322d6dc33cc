// The product in portable code for processors without a vector kernel of
// their own: C is built a column at a time, four columns per pass, as
// C(:, j) += A(:, k)·B(k, j) for k ascending. Each element still receives its
// terms in ascending k from +0.0, one rounded product and one rounded sum at a
// time; only the order in which different elements are visited changes, so
// the results equal the triple loop's, whatever the compiler vectorises.
#include <algorithm>
#include <cstddef>

#include "lagtable/matrix_kernels.h"

namespace lagtable {

namespace {

constexpr std::int32_t COLUMNS_PER_PASS = 4;

template <std::int32_t COLUMNS>
void multiplyColumns(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n) {
  for (std::int32_t col = 0; col < COLUMNS; ++col) {
    for (std::int32_t i = 0; i < n; ++i) c[i + ld * col] = +0.0;
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const double* aColumn = a + ld * k;
    double factor[COLUMNS];
    for (std::int32_t col = 0; col < COLUMNS; ++col) factor[col] = b[k + ld * col];
    for (std::int32_t i = 0; i < n; ++i) {
      const double term = aColumn[i];
      for (std::int32_t col = 0; col < COLUMNS; ++col) {
        const double product = term * factor[col];
        c[i + ld * col] = product + c[i + ld * col];
      }
    }
  }
}

}  // namespace

void multiplyMatricesColumns(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                             std::int32_t n) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  for (std::int32_t j = 0; j < n; j += COLUMNS_PER_PASS) {
    const double* bColumns = b + ld * j;
    double* cColumns = c + ld * j;
    switch (std::min(COLUMNS_PER_PASS, n - j)) {
      case 1:
        multiplyColumns<1>(ld, a, bColumns, cColumns, n);
        break;
      case 2:
        multiplyColumns<2>(ld, a, bColumns, cColumns, n);
        break;
      case 3:
        multiplyColumns<3>(ld, a, bColumns, cColumns, n);
        break;
      default:
        multiplyColumns<4>(ld, a, bColumns, cColumns, n);
        break;
    }
  }
}

}  // namespace lagtable
