// Every product kernel built into the program, for tests and benchmarks:
// the program takes fastestMatrixKernel, and every kernel must give the
// plain triple loop's bits.
#pragma once

#include <span>

#include "lagtable/matrix_kernels.h"

namespace lagtable {

// Fastest first; the last one is the plain triple loop, which every
// processor runs.
std::span<const MatrixKernel> matrixKernels();

}  // namespace lagtable
