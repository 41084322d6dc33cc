// The product with 512-bit AVX-512 vectors, for processors that have them.
// It differs from the tiling of the narrower kernels in two ways. Rows left
// below the last whole vector are not handed to narrower code: the last
// vector of the band below the last whole one is masked to the rows of the
// range, and masked-off lanes are neither loaded nor stored, and raise no
// floating-point status. And tiles go band by band of rows, so that a band's
// rows of A stay in the first-level cache while every column block passes
// over them. Each vector holds eight consecutive rows of a column; a tile of
// up to forty rows by four columns of C (eight columns for a band of one
// vector, so that enough sums are in flight) stays in registers while k runs.
// The target names AVX-512F alone, never FMA.
#include "lagtable/internal/matrix_kernel_functions.h"

#ifdef LAGTABLE_X86_KERNELS

#include <immintrin.h>

#include <cstddef>

#define KERNEL_TARGET __attribute__((target("avx512f")))

namespace lagtable {

namespace {

constexpr std::int32_t LANES = 8;
constexpr std::int32_t TILE_VECTORS = 5;
constexpr std::int32_t TILE_ROWS = LANES * TILE_VECTORS;

// The columns of a tile of a band in the given number of vectors: four, or
// eight for a band of one vector, so that eight independent sums are always
// in flight.
template <std::int32_t VECTORS>
constexpr std::int32_t TILE_COLUMNS = VECTORS == 1 ? 8 : 4;

// Rows of COLUMNS columns of C in VECTORS vectors; with MASKED the last of
// them holds only the rows of lastMask, without it every lane. a and c point
// at the first of those rows, b and c at the first of those columns.
template <std::int32_t VECTORS, std::int32_t COLUMNS, bool MASKED>
KERNEL_TARGET void multiplyRows(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                __mmask8 lastMask) {
  constexpr std::int32_t LAST = MASKED ? VECTORS - 1 : VECTORS;
  constexpr std::ptrdiff_t LAST_OFFSET = std::ptrdiff_t{LANES} * (VECTORS - 1);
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
    if constexpr (MASKED) term[VECTORS - 1] = _mm512_maskz_loadu_pd(lastMask, aColumn + LAST_OFFSET);
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) {
      const __m512d factor = _mm512_set1_pd(b[k + ld * col]);
#pragma GCC unroll 16
      for (std::ptrdiff_t r = 0; r < LAST; ++r)
        sum[r][col] = _mm512_add_pd(_mm512_mul_pd(term[r], factor), sum[r][col]);
      if constexpr (MASKED) {
        const __m512d product = _mm512_maskz_mul_pd(lastMask, term[VECTORS - 1], factor);
        sum[VECTORS - 1][col] = _mm512_mask_add_pd(sum[VECTORS - 1][col], lastMask, product, sum[VECTORS - 1][col]);
      }
    }
  }
#pragma GCC unroll 16
  for (std::int32_t col = 0; col < COLUMNS; ++col) {
#pragma GCC unroll 16
    for (std::ptrdiff_t r = 0; r < LAST; ++r) _mm512_storeu_pd(c + LANES * r + ld * col, sum[r][col]);
    if constexpr (MASKED) _mm512_mask_storeu_pd(c + LAST_OFFSET + ld * col, lastMask, sum[VECTORS - 1][col]);
  }
}

// The columns left after the last full block of a band, from 0 to MOST.
template <std::int32_t VECTORS, bool MASKED, std::int32_t MOST>
KERNEL_TARGET void multiplyLeftoverColumns(std::ptrdiff_t ld, const double* a, const double* b, double* c,
                                           std::int32_t n, std::int32_t columns, __mmask8 lastMask) {
  if constexpr (MOST > 0) {
    if (columns < MOST) {
      multiplyLeftoverColumns<VECTORS, MASKED, MOST - 1>(ld, a, b, c, n, columns, lastMask);
      return;
    }
    multiplyRows<VECTORS, MOST, MASKED>(ld, a, b, c, n, lastMask);
  }
}

// One band of rows in the given number of vectors across every column of C.
// A band's rows of A (forty rows, 25.6 kB at n = 80) stay in the first-level
// cache while the column blocks pass over them.
template <std::int32_t VECTORS, bool MASKED>
KERNEL_TARGET void multiplyBand(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                __mmask8 lastMask) {
  constexpr std::int32_t COLUMNS = TILE_COLUMNS<VECTORS>;
  std::int32_t j = 0;
  for (; j + COLUMNS <= n; j += COLUMNS) {
    multiplyRows<VECTORS, COLUMNS, MASKED>(ld, a, b + ld * j, c + ld * j, n, lastMask);
  }
  multiplyLeftoverColumns<VECTORS, MASKED, COLUMNS - 1>(ld, a, b + ld * j, c + ld * j, n, n - j, lastMask);
}

// The band of rows left below the last full band, in the given number of
// vectors (from 1 to MOST), the last of them holding only the rows of
// lastMask.
template <std::int32_t MOST>
KERNEL_TARGET void multiplyLeftoverBand(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                        std::int32_t vectors, __mmask8 lastMask) {
  if constexpr (MOST > 1) {
    if (vectors < MOST) {
      multiplyLeftoverBand<MOST - 1>(ld, a, b, c, n, vectors, lastMask);
      return;
    }
  }
  multiplyBand<MOST, true>(ld, a, b, c, n, lastMask);
}

}  // namespace

KERNEL_TARGET void multiplyMatricesAvx512(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                          std::int32_t n, RowRange rows) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  a += rows.first;
  c += rows.first;
  std::int32_t i = 0;
  for (; i + TILE_ROWS <= rows.count; i += TILE_ROWS) multiplyBand<TILE_VECTORS, false>(ld, a + i, b, c + i, n, 0);
  const std::int32_t rowsLeft = rows.count - i;
  if (rowsLeft <= 0) return;
  const std::int32_t vectors = (rowsLeft + LANES - 1) / LANES;
  const std::int32_t lastRows = rowsLeft - LANES * (vectors - 1);
  const auto lastMask = static_cast<__mmask8>((1U << static_cast<unsigned>(lastRows)) - 1U);
  multiplyLeftoverBand<TILE_VECTORS>(ld, a + i, b, c + i, n, vectors, lastMask);
}

}  // namespace lagtable

#endif
