// The choice of the way runs of F7.4 fields are edited, and the plain way.
#include "textio/editing/probability_fields.h"

#include <array>

#include "runtime/kernel_choice.h"
#include "textio/editing/field_editing.h"
#include "textio/editing/probability_fields_testing.h"

namespace textio {

namespace {

// The last entry stands outside the #ifdef, so the table has a kernel even when
// LAGTABLE_X86_KERNELS is not defined.
const auto KERNELS = std::to_array<ProbabilityFieldsKernel>({
#ifdef LAGTABLE_X86_KERNELS
    {"avx2", runtime::runsAvx2, formatProbabilityFieldsAvx2},
#endif
    {"one by one", runtime::runsEverywhere, formatProbabilityFieldsOneByOne},
});

}  // namespace

// Also edits the values left over after the AVX2 kernel's blocks of four. Fields touch without
// separators: value 2 starts at character 14.
void formatProbabilityFieldsOneByOne(const double* values, std::size_t count, char* fields) {
  for (std::size_t i = 0; i < count; ++i) {
    formatFixedField(values[i], PROBABILITY_FIELD_WIDTH, PROBABILITY_FRACTION_DIGITS,
                     fields + PROBABILITY_FIELD_WIDTH * i);
  }
}

// The span views the static table, so it stays valid after the call.
std::span<const ProbabilityFieldsKernel> probabilityFieldsKernels() { return KERNELS; }

void formatProbabilityFields(const double* values, std::size_t count, char* fields) {
  runtime::fastestKernel<KERNELS>().edit(values, count, fields);
}

}  // namespace textio
