// The tiling shared by the SSE2 and AVX2 kernels, a template over an
// instruction-set trait. Each vector holds consecutive rows of one column of
// C; a tile of TILE_VECTORS vectors by TILE_COLUMNS columns stays in
// registers while k runs, and each step adds A(rows, k)·B(k, column) to it
// with the trait's separate multiply and add. Rows below the last whole tile
// take fewer vectors, and those below the last whole vector go to the
// trait's narrower trait, down to scalar code, so nothing outside the row
// range and the n columns is read or written.
//
// A trait provides: Vector, a vector of LANES doubles; TILE_VECTORS; Narrower,
// the trait for the rows below the last whole vector (void for scalar code);
// and zero, load, store, broadcast, multiply and add, each one operation per
// lane with one rounding.
//
// The including kernel file defines TILING_TARGET, the target attribute of
// its instruction set, before it includes this header; every function here
// is compiled for that target. Everything lies in an unnamed namespace, so
// each kernel file has a copy of its own.
#pragma once

#ifndef TILING_TARGET
#error "a kernel file defines TILING_TARGET before it includes the tiling"
#endif

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "lagtable/matrix_kernels.h"

namespace lagtable {

namespace {

inline constexpr std::int32_t TILE_COLUMNS = 4;

// One double at a time.
struct ScalarLanes {
  using Vector = double;
  using Narrower = void;
  static constexpr std::int32_t LANES = 1;
  static constexpr std::int32_t TILE_VECTORS = 1;
  TILING_TARGET static Vector zero() { return +0.0; }
  TILING_TARGET static Vector load(const double* p) { return *p; }
  TILING_TARGET static void store(double* p, Vector v) { *p = v; }
  TILING_TARGET static Vector broadcast(const double* p) { return *p; }
  TILING_TARGET static Vector multiply(Vector x, Vector y) { return x * y; }
  TILING_TARGET static Vector add(Vector x, Vector y) { return x + y; }
};

// Two doubles in a 128-bit vector.
struct Sse2Lanes {
  using Vector = __m128d;
  using Narrower = ScalarLanes;
  static constexpr std::int32_t LANES = 2;
  static constexpr std::int32_t TILE_VECTORS = 3;
  TILING_TARGET static Vector zero() { return _mm_setzero_pd(); }
  TILING_TARGET static Vector load(const double* p) { return _mm_loadu_pd(p); }
  TILING_TARGET static void store(double* p, Vector v) { _mm_storeu_pd(p, v); }
  TILING_TARGET static Vector broadcast(const double* p) { return _mm_set1_pd(*p); }
  TILING_TARGET static Vector multiply(Vector x, Vector y) { return _mm_mul_pd(x, y); }
  TILING_TARGET static Vector add(Vector x, Vector y) { return _mm_add_pd(x, y); }
};

// Rows 0 to LANES·VECTORS - 1 of COLUMNS columns of C; a and c point at the
// first of those rows, b and c at the first of those columns.
template <typename Isa, std::int32_t VECTORS, std::int32_t COLUMNS>
TILING_TARGET void multiplyTile(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n) {
  using Vector = typename Isa::Vector;
  constexpr std::ptrdiff_t LANES = Isa::LANES;
  Vector sum[VECTORS][COLUMNS];
#pragma GCC unroll 16
  for (std::ptrdiff_t r = 0; r < VECTORS; ++r) {
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) sum[r][col] = Isa::zero();
  }
  for (std::int32_t k = 0; k < n; ++k) {
    const double* aColumn = a + ld * k;
    Vector term[VECTORS];
#pragma GCC unroll 16
    for (std::ptrdiff_t r = 0; r < VECTORS; ++r) term[r] = Isa::load(aColumn + LANES * r);
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) {
      const Vector factor = Isa::broadcast(b + k + ld * col);
#pragma GCC unroll 16
      for (std::ptrdiff_t r = 0; r < VECTORS; ++r) sum[r][col] = Isa::add(Isa::multiply(term[r], factor), sum[r][col]);
    }
  }
#pragma GCC unroll 16
  for (std::ptrdiff_t r = 0; r < VECTORS; ++r) {
#pragma GCC unroll 16
    for (std::int32_t col = 0; col < COLUMNS; ++col) Isa::store(c + LANES * r + ld * col, sum[r][col]);
  }
}

// The whole vectors of rows left below the last full tile: fewer than
// TILE_VECTORS of them, the count known only at run time.
template <typename Isa, std::int32_t MOST, std::int32_t COLUMNS>
TILING_TARGET void multiplyLeftoverVectors(std::ptrdiff_t ld, const double* a, const double* b, double* c,
                                           std::int32_t n, std::int32_t vectors) {
  if constexpr (MOST > 0) {
    if (vectors == MOST) {
      multiplyTile<Isa, MOST, COLUMNS>(ld, a, b, c, n);
    } else {
      multiplyLeftoverVectors<Isa, MOST - 1, COLUMNS>(ld, a, b, c, n, vectors);
    }
  }
}

// The given number of rows of COLUMNS columns of C.
template <typename Isa, std::int32_t COLUMNS>
TILING_TARGET void multiplyRows(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                std::int32_t rows) {
  constexpr std::int32_t TILE_ROWS = Isa::LANES * Isa::TILE_VECTORS;
  std::int32_t i = 0;
  for (; i + TILE_ROWS <= rows; i += TILE_ROWS) multiplyTile<Isa, Isa::TILE_VECTORS, COLUMNS>(ld, a + i, b, c + i, n);
  const std::int32_t vectorsLeft = (rows - i) / Isa::LANES;
  multiplyLeftoverVectors<Isa, Isa::TILE_VECTORS - 1, COLUMNS>(ld, a + i, b, c + i, n, vectorsLeft);
  i += Isa::LANES * vectorsLeft;
  if constexpr (!std::is_void_v<typename Isa::Narrower>) {
    if (i < rows) multiplyRows<typename Isa::Narrower, COLUMNS>(ld, a + i, b, c + i, n, rows - i);
  }
}

// A block of the given number of columns of C, from 1 to MOST.
template <typename Isa, std::int32_t MOST>
TILING_TARGET void multiplyColumnBlock(std::ptrdiff_t ld, const double* a, const double* b, double* c, std::int32_t n,
                                       std::int32_t rows, std::int32_t columns) {
  if constexpr (MOST > 1) {
    if (columns < MOST) {
      multiplyColumnBlock<Isa, MOST - 1>(ld, a, b, c, n, rows, columns);
      return;
    }
  }
  multiplyRows<Isa, MOST>(ld, a, b, c, n, rows);
}

// The rows of the range over all n columns, a block of columns at a time.
template <typename Isa>
TILING_TARGET void multiplyRowRange(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                    std::int32_t n, RowRange rows) {
  const auto ld = static_cast<std::ptrdiff_t>(leadingDimension);
  for (std::int32_t j = 0; j < n; j += TILE_COLUMNS) {
    const std::int32_t columns = n - j < TILE_COLUMNS ? n - j : TILE_COLUMNS;
    multiplyColumnBlock<Isa, TILE_COLUMNS>(ld, a + rows.first, b + ld * j, c + rows.first + ld * j, n, rows.count,
                                           columns);
  }
}

}  // namespace

}  // namespace lagtable
