// The table of product kernels and the choice among them: the fastest one the
// processor supports, found once by asking the processor for its features.
#include "lagtable/matrix_kernels.h"

#include <array>

namespace lagtable {

namespace {

bool always() { return true; }

#ifdef LAGTABLE_X86_KERNELS
bool hasAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}
bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
bool hasSse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
}
#endif

const auto KERNELS = std::to_array<MatrixKernel>({
#ifdef LAGTABLE_X86_KERNELS
    {"avx512", hasAvx512, multiplyMatricesAvx512},
    {"avx2", hasAvx2, multiplyMatricesAvx2},
    {"sse2", hasSse2, multiplyMatricesSse2},
#endif
    {"columns", always, multiplyMatricesColumns},
    {"reference", always, multiplyMatricesReference},
});

const MatrixKernel& chooseFastest() {
  for (const MatrixKernel& kernel : KERNELS) {
    if (kernel.supported()) return kernel;
  }
  return KERNELS.back();
}

}  // namespace

std::span<const MatrixKernel> matrixKernels() { return KERNELS; }

const MatrixKernel& fastestMatrixKernel() {
  static const MatrixKernel& fastest = chooseFastest();
  return fastest;
}

}  // namespace lagtable
