// The matrix product: the fastest kernel this processor runs, all of which
// give the results of the plain triple loop bit for bit, followed by the test
// for the floating-point conditions that end the run.
#include "lagtable/matrix_powers.h"

#include "lagtable/matrix_kernels.h"
#include "runtime/floating_point_traps.h"

namespace lagtable {

void multiplyMatrices(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n) {
  fastestMatrixKernel().multiply(leadingDimension, a, b, c, n, RowRange{0, n});
  runtime::checkFloatingPointTraps();
}

}  // namespace lagtable
