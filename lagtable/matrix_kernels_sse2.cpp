// The product with 128-bit SSE2 vectors, the baseline of every x86 processor
// the program runs on: two rows to a vector, tiles of six rows by four
// columns, an odd last row in scalar code.
#include "lagtable/internal/matrix_kernel_functions.h"

#ifdef LAGTABLE_X86_KERNELS

#define TILING_TARGET __attribute__((target("sse2")))
#include "lagtable/internal/matrix_kernels_tiling.h"

namespace lagtable {

TILING_TARGET void multiplyMatricesSse2(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                        std::int32_t n, RowRange rows) {
  multiplyRowRange<Sse2Lanes>(leadingDimension, a, b, c, n, rows);
}

}  // namespace lagtable

#endif
