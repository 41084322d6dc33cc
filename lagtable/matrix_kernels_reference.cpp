// The plain triple loop of the product over a range of rows: for each row i,
// for each column j, the sum over k ascending. It defines the results every
// other kernel must reproduce bit for bit, and is the kernel of last resort.
#include <cstddef>

#include "lagtable/matrix_kernels.h"

namespace lagtable {

void multiplyMatricesReference(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                               std::int32_t n, RowRange rows) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  for (std::int32_t i = rows.first; i < rows.first + rows.count; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      double& sum = c[i + ld * j];
      sum = +0.0;
      for (std::int32_t k = 0; k < n; ++k) {
        const double product = a[i + ld * k] * b[k + ld * j];
        sum = product + sum;
      }
    }
  }
}

}  // namespace lagtable
