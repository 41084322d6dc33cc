// The product with 256-bit AVX2 vectors, for processors that have them: four
// rows to a vector, tiles of twelve rows by four columns; the one to three
// rows below the last whole vector go through the 128-bit and scalar code.
// The target names AVX2 alone, never FMA.
#include "lagtable/internal/matrix_kernel_functions.h"

#ifdef LAGTABLE_X86_KERNELS

#define TILING_TARGET __attribute__((target("avx2")))
#include "lagtable/internal/matrix_kernels_tiling.h"

namespace lagtable {

namespace {

struct Avx2Lanes {
  using Vector = __m256d;
  using Narrower = Sse2Lanes;
  static constexpr std::int32_t LANES = 4;
  static constexpr std::int32_t TILE_VECTORS = 3;
  TILING_TARGET static Vector zero() { return _mm256_setzero_pd(); }
  TILING_TARGET static Vector load(const double* p) { return _mm256_loadu_pd(p); }
  TILING_TARGET static void store(double* p, Vector v) { _mm256_storeu_pd(p, v); }
  TILING_TARGET static Vector broadcast(const double* p) { return _mm256_broadcast_sd(p); }
  TILING_TARGET static Vector multiply(Vector x, Vector y) { return _mm256_mul_pd(x, y); }
  TILING_TARGET static Vector add(Vector x, Vector y) { return _mm256_add_pd(x, y); }
};

}  // namespace

TILING_TARGET void multiplyMatricesAvx2(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                        std::int32_t n, RowRange rows) {
  multiplyRowRange<Avx2Lanes>(leadingDimension, a, b, c, n, rows);
}

}  // namespace lagtable

#endif
