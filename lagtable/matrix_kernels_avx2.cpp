// The product with 256-bit AVX2 vectors, for processors that have them. Each
// vector holds four consecutive rows of a column; a tile of twelve rows by four
// columns of C stays in registers while k runs, and each step adds
// A(rows, k)·B(k, column) to it with a separate vector multiply and vector
// add, so every element gets its own ascending sequence of rounded products
// and sums from +0.0. The target names AVX2 alone, never FMA, so the compiler
// has no fused multiply-add to contract them into. The one to three rows left
// below the last whole vector are done with a 128-bit vector and in scalar
// code; nothing outside the leading n by n block is read or written.
#include "lagtable/matrix_kernels.h"

#ifdef LAGTABLE_X86_KERNELS

#include <immintrin.h>

#include <cstddef>

#define KERNEL_TARGET __attribute__((target("avx2")))

namespace lagtable {

namespace {

constexpr std::int32_t LANES = 4;
constexpr std::int32_t TILE_VECTORS = 3;
constexpr std::int32_t TILE_ROWS = LANES * TILE_VECTORS;
constexpr std::int32_t TILE_COLUMNS = 4;

// Rows 0 to LANES·VECTORS − 1 of COLUMNS columns of C; a and c point at the
// first of those rows, b and c at the first of those columns.
template <std::int32_t VECTORS, std::int32_t COLUMNS>
KERNEL_TARGET void multiplyRows(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n) {
  __m256d sum[VECTORS][COLUMNS];
#pragma GCC unroll 16
  for (std::ptrdiff_t r = 0; r < VECTORS; ++r) {
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) sum[r][col] = _mm256_setzero_pd();
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const double* aColumn = a + ld * k;
    __m256d term[VECTORS];
#pragma GCC unroll 16
    for (std::ptrdiff_t r = 0; r < VECTORS; ++r) term[r] = _mm256_loadu_pd(aColumn + LANES * r);
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) {
      const __m256d factor = _mm256_broadcast_sd(b + k + ld * col);
#pragma GCC unroll 16
      for (std::ptrdiff_t r = 0; r < VECTORS; ++r) {
        sum[r][col] = _mm256_add_pd(_mm256_mul_pd(term[r], factor), sum[r][col]);
      }
    }
  }
#pragma GCC unroll 16
  for (std::ptrdiff_t r = 0; r < VECTORS; ++r) {
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) _mm256_storeu_pd(c + LANES * r + ld * col, sum[r][col]);
  }
}

// Two rows of COLUMNS columns, in one 128-bit vector.
template <std::int32_t COLUMNS>
KERNEL_TARGET void multiplyTwoRows(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n) {
  __m128d sum[COLUMNS];
#pragma GCC unroll 16
  for (std::int32_t col = 0; col < COLUMNS; ++col) sum[col] = _mm_setzero_pd();
  for (std::int32_t k = 0; k < n; ++k) {
    const __m128d term = _mm_loadu_pd(a + ld * k);
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) {
      sum[col] = _mm_add_pd(_mm_mul_pd(term, _mm_set1_pd(b[k + ld * col])), sum[col]);
    }
  }
#pragma GCC unroll 16
  for (std::int32_t col = 0; col < COLUMNS; ++col) _mm_storeu_pd(c + ld * col, sum[col]);
}

// A single row of COLUMNS columns, in scalar arithmetic.
template <std::int32_t COLUMNS>
KERNEL_TARGET void multiplyOneRow(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n) {
  double sum[COLUMNS];
#pragma GCC unroll 16
  for (std::int32_t col = 0; col < COLUMNS; ++col) sum[col] = +0.0;
  for (std::int32_t k = 0; k < n; ++k) {
    const double term = a[ld * k];
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) {
      const double product = term * b[k + ld * col];
      sum[col] = product + sum[col];
    }
  }
#pragma GCC unroll 16
  for (std::int32_t col = 0; col < COLUMNS; ++col) c[ld * col] = sum[col];
}

// The whole vectors of rows left below the last full tile: fewer than
// TILE_VECTORS of them, the count known only at run time.
template <std::int32_t MOST, std::int32_t COLUMNS>
KERNEL_TARGET void multiplyLeftoverRows(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                        std::int32_t vectors) {
  if constexpr (MOST > 0) {
    if (vectors == MOST) {
      multiplyRows<MOST, COLUMNS>(ld, a, b, c, n);
    } else {
      multiplyLeftoverRows<MOST - 1, COLUMNS>(ld, a, b, c, n, vectors);
    }
  }
}

// Every row of COLUMNS columns of C.
template <std::int32_t COLUMNS>
KERNEL_TARGET void multiplyColumns(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n) {
  std::int32_t i = 0;
  for (; i + TILE_ROWS <= n; i += TILE_ROWS) multiplyRows<TILE_VECTORS, COLUMNS>(ld, a + i, b, c + i, n);
  const std::int32_t vectorsLeft = (n - i) / LANES;
  multiplyLeftoverRows<TILE_VECTORS - 1, COLUMNS>(ld, a + i, b, c + i, n, vectorsLeft);
  i += LANES * vectorsLeft;
  if (n - i >= 2) {
    multiplyTwoRows<COLUMNS>(ld, a + i, b, c + i, n);
    i += 2;
  }
  if (i < n) multiplyOneRow<COLUMNS>(ld, a + i, b, c + i, n);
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

KERNEL_TARGET void multiplyMatricesAvx2(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                        std::int32_t n) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  for (std::int32_t j = 0; j < n; j += TILE_COLUMNS) {
    const std::int32_t columns = n - j < TILE_COLUMNS ? n - j : TILE_COLUMNS;
    multiplyColumnBlock<TILE_COLUMNS>(ld, a, b + ld * j, c + ld * j, n, columns);
  }
}

}  // namespace lagtable

#endif
