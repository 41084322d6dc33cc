// The product with 512-bit AVX-512 vectors, for processors that have them.
// Each vector holds eight consecutive rows of a column; a tile of up to
// forty rows by four columns of C stays in registers while k runs, and
// each step adds A(rows, k)·B(k, column) to it with a separate vector multiply
// and vector add, so every element gets its own ascending sequence of rounded
// products and sums from +0.0. The target names AVX-512F alone, never FMA. The
// last vector of a tile is masked to the rows of the block: masked-off lanes
// are neither loaded nor stored, and the masked arithmetic raises no
// floating-point status for them, so nothing outside the leading n by n block
// is read, written or looked at.
#include "lagtable/matrix_kernels.h"

#ifdef LAGTABLE_X86_KERNELS

#include <immintrin.h>

#include <cstddef>

#define KERNEL_TARGET __attribute__((target("avx512f")))

namespace lagtable {

namespace {

constexpr std::int32_t LANES = 8;
constexpr std::int32_t TILE_VECTORS = 5;
constexpr std::int32_t TILE_ROWS = LANES * TILE_VECTORS;
constexpr std::int32_t TILE_COLUMNS = 4;

// Rows of COLUMNS columns of C in VECTORS vectors, the last of them holding
// only the rows of lastMask; a and c point at the first of those rows, b and
// c at the first of those columns.
template <std::int32_t VECTORS, std::int32_t COLUMNS>
KERNEL_TARGET void multiplyRows(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                __mmask8 lastMask) {
  constexpr std::int32_t LAST = VECTORS - 1;
  constexpr std::ptrdiff_t LAST_OFFSET = std::ptrdiff_t{LANES} * LAST;
  __m512d sum[VECTORS][COLUMNS];
#pragma GCC unroll 16
  for (std::ptrdiff_t r = 0; r < VECTORS; ++r) {
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) sum[r][col] = _mm512_setzero_pd();
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const double* aColumn = a + ld * k;
    __m512d term[VECTORS];
#pragma GCC unroll 16
    for (std::ptrdiff_t r = 0; r < LAST; ++r) term[r] = _mm512_loadu_pd(aColumn + LANES * r);
    term[LAST] = _mm512_maskz_loadu_pd(lastMask, aColumn + LAST_OFFSET);
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) {
      const __m512d factor = _mm512_set1_pd(b[k + ld * col]);
#pragma GCC unroll 16
      for (std::ptrdiff_t r = 0; r < LAST; ++r)
        sum[r][col] = _mm512_add_pd(_mm512_mul_pd(term[r], factor), sum[r][col]);
      const __m512d product = _mm512_maskz_mul_pd(lastMask, term[LAST], factor);
      sum[LAST][col] = _mm512_mask_add_pd(sum[LAST][col], lastMask, product, sum[LAST][col]);
    }
  }
#pragma GCC unroll 16
  for (std::int32_t col = 0; col < COLUMNS; ++col) {
#pragma GCC unroll 16
    for (std::ptrdiff_t r = 0; r < LAST; ++r) _mm512_storeu_pd(c + LANES * r + ld * col, sum[r][col]);
    _mm512_mask_storeu_pd(c + LAST_OFFSET + ld * col, lastMask, sum[LAST][col]);
  }
}

// The rows left below the last full tile, in the given number of vectors
// (from 1 to MOST), the last of them holding only the rows of lastMask.
template <std::int32_t MOST, std::int32_t COLUMNS>
KERNEL_TARGET void multiplyLeftoverRows(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                        std::int32_t vectors, __mmask8 lastMask) {
  if constexpr (MOST > 1) {
    if (vectors < MOST) {
      multiplyLeftoverRows<MOST - 1, COLUMNS>(ld, a, b, c, n, vectors, lastMask);
      return;
    }
  }
  multiplyRows<MOST, COLUMNS>(ld, a, b, c, n, lastMask);
}

// Every row of COLUMNS columns of C.
template <std::int32_t COLUMNS>
KERNEL_TARGET void multiplyColumns(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n) {
  constexpr auto ALL_LANES = static_cast<__mmask8>(0xFF);
  std::int32_t i = 0;
  for (; i + TILE_ROWS <= n; i += TILE_ROWS) multiplyRows<TILE_VECTORS, COLUMNS>(ld, a + i, b, c + i, n, ALL_LANES);
  const std::int32_t rowsLeft = n - i;
  if (rowsLeft == 0) return;
  const std::int32_t vectors = (rowsLeft + LANES - 1) / LANES;
  const std::int32_t lastRows = rowsLeft - LANES * (vectors - 1);
  const auto lastMask = static_cast<__mmask8>((1U << static_cast<unsigned>(lastRows)) - 1U);
  multiplyLeftoverRows<TILE_VECTORS, COLUMNS>(ld, a + i, b, c + i, n, vectors, lastMask);
}

// A block of the given number of columns of C, from 1 to MOST.
template <std::int32_t MOST>
KERNEL_TARGET void multiplyColumnBlock(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                       std::int32_t columns) {
  if constexpr (MOST > 1) {
    if (columns < MOST) {
      multiplyColumnBlock<MOST - 1>(ld, a, b, c, n, columns);
      return;
    }
  }
  multiplyColumns<MOST>(ld, a, b, c, n);
}

}  // namespace

KERNEL_TARGET void multiplyMatricesAvx512(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                          std::int32_t n) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  for (std::int32_t j = 0; j < n; j += TILE_COLUMNS) {
    const std::int32_t columns = n - j < TILE_COLUMNS ? n - j : TILE_COLUMNS;
    multiplyColumnBlock<TILE_COLUMNS>(ld, a, b + ld * j, c + ld * j, n, columns);
  }
}

}  // namespace lagtable

#endif
