// The kernels behind the matrix product, for the product itself, the row
// chains of the lag recurrence, their tests and their benchmarks. Every
// kernel built in is listed by matrixKernels (matrix_kernels_testing.h).
//
// The accumulation rule, which every kernel keeps: each element C(i, j)
// starts at +0.0 and receives the terms A(i, k)·B(k, j) for k ascending from
// the first column of A to the last, each as one rounded product followed by
// one rounded sum, stored as a double before the next term. There is no fused
// multiply-add (no kernel's target names FMA, every target is built with
// -ffp-contract=off, and CI checks the executable), no wider accumulator and
// no other order of the additions, so every kernel gives the plain triple
// loop's bits. The fast kernels win by doing many elements at a time
// (vectors across the rows of a column, several columns per pass, sums held
// in registers), never by changing any element's own sequence.
//
// A kernel forms the rows of its row range only: it reads those rows of A and
// the whole of B, writes those rows of C over the n columns, and touches
// nothing else, so that threads can form disjoint ranges of one C at the same
// time. Its floating-point status flags are those of the triple loop over the
// same rows. Kernels do not look at the status; their callers do.
#pragma once

#include <cstdint>

namespace lagtable {

// Rows first to first + count - 1 of a product, counted from 0.
struct RowRange {
  std::int32_t first = 0;
  std::int32_t count = 0;
};

using MatrixKernelFunction = void (*)(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                      std::int32_t n, RowRange rows);

struct MatrixKernel {
  const char* name;
  // Whether this processor can run the kernel.
  bool (*supported)();
  MatrixKernelFunction multiply;
};

// The fastest kernel built into the program that this processor supports,
// chosen on the first call and kept.
const MatrixKernel& fastestMatrixKernel();

// The plain triple loop: i, then j, then k, each ascending. The reference for
// the other kernels.
void multiplyMatricesReference(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                               std::int32_t n, RowRange rows);

}  // namespace lagtable
