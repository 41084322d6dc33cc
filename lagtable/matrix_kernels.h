// The kernels behind multiplyMatrices, for the product itself, its tests and
// its benchmarks. Every kernel gives each element of C exactly the sequence of
// the plain triple loop: +0.0, then for k ascending one rounded product and
// one rounded sum. The fast kernels win by doing many elements at a time
// (vectors across the rows of a column, several columns per pass, sums held
// in registers), never by changing any element's own sequence. Kernels do not
// look at the floating-point status; multiplyMatrices does that after them.
#pragma once

#include <cstdint>
#include <span>

namespace lagtable {

using MatrixKernelFunction = void (*)(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                                      std::int32_t n);

struct MatrixKernel {
  const char* name;
  // Whether this processor can run the kernel.
  bool (*supported)();
  MatrixKernelFunction multiply;
};

// Every kernel built into the program, fastest first; the last one is the
// plain triple loop, which every processor runs.
std::span<const MatrixKernel> matrixKernels();

// The first kernel of matrixKernels that this processor supports, chosen on
// the first call and kept.
const MatrixKernel& fastestMatrixKernel();

// The plain triple loop: i, then j, then k, each ascending. The reference for
// the other kernels.
void multiplyMatricesReference(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                               std::int32_t n);

// One column at a time in portable code, four columns per pass.
void multiplyMatricesColumns(std::int32_t leadingDimension, const double* a, const double* b, double* c,
                             std::int32_t n);

#if defined(__x86_64__) || defined(__i386__)
#define LAGTABLE_X86_KERNELS 1
// 128-bit, 256-bit and 512-bit vectors across the rows.
void multiplyMatricesSse2(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n);
void multiplyMatricesAvx2(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n);
void multiplyMatricesAvx512(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n);
#endif

}  // namespace lagtable
