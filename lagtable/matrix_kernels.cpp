// The table of product kernels and the choice among them: the fastest one the
// processor supports, found once by asking the processor for its features.
#include "lagtable/matrix_kernels.h"

#include <array>

#include "lagtable/internal/matrix_kernel_functions.h"
#include "lagtable/matrix_kernels_testing.h"
#include "runtime/kernel_choice.h"

namespace lagtable {

namespace {

const auto KERNELS = std::to_array<MatrixKernel>({
#ifdef LAGTABLE_X86_KERNELS
    {"avx512", runtime::runsAvx512, multiplyMatricesAvx512},
    {"avx2", runtime::runsAvx2, multiplyMatricesAvx2},
    {"sse2", runtime::runsSse2, multiplyMatricesSse2},
#endif
    {"columns", runtime::runsEverywhere, multiplyMatricesColumns},
    {"reference", runtime::runsEverywhere, multiplyMatricesReference},
});

}  // namespace

std::span<const MatrixKernel> matrixKernels() { return KERNELS; }

const MatrixKernel& fastestMatrixKernel() { return runtime::fastestKernel<KERNELS>(); }

}  // namespace lagtable
