// The matrix product, as the plain triple loop.
#include "lagtable/matrix_powers.h"

#include <cstddef>

#include "runtime/termination.h"

namespace lagtable {

void multiplyMatrices(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  for (std::int32_t i = 0; i < n; ++i) {
    for (std::int32_t j = 0; j < n; ++j) {
      double& sum = c[i + ld * j];
      sum = +0.0;
      for (std::int32_t k = 0; k < n; ++k) {
        const double product = a[i + ld * k] * b[k + ld * j];
        sum = product + sum;
      }
    }
  }
  runtime::checkFloatingPointTraps();
}

}  // namespace lagtable
