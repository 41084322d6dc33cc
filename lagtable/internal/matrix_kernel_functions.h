// The kernels of the product's table other than the plain triple loop, each
// defined in a file of its own and built for the instruction set it names;
// the table (matrix_kernels.cpp) lists them fastest first.
#pragma once

#include <cstdint>

#include "lagtable/matrix_kernels.h"
#include "runtime/kernel_choice.h"

namespace lagtable {

// One column at a time in portable code, four columns per pass.
void multiplyMatricesColumns(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n,
                             RowRange rows);

#ifdef LAGTABLE_X86_KERNELS
// 128-bit, 256-bit and 512-bit vectors across the rows.
void multiplyMatricesSse2(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n,
                          RowRange rows);
void multiplyMatricesAvx2(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n,
                          RowRange rows);
void multiplyMatricesAvx512(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n,
                            RowRange rows);
#endif

}  // namespace lagtable
