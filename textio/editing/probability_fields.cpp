// The choice of the way runs of F7.4 fields are edited, and the plain way.
#include "textio/editing/probability_fields.h"

#include <array>

#include "textio/editing/field_editing.h"

namespace textio {

namespace {

bool always() { return true; }

#ifdef LAGTABLE_X86_FIELD_KERNELS
bool hasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
#endif

const auto KERNELS = std::to_array<ProbabilityFieldsKernel>({
#ifdef LAGTABLE_X86_FIELD_KERNELS
    {"avx2", hasAvx2, formatProbabilityFieldsAvx2},
#endif
    {"one by one", always, formatProbabilityFieldsOneByOne},
});

const ProbabilityFieldsKernel& chooseFastest() {
  for (const ProbabilityFieldsKernel& kernel : KERNELS) {
    if (kernel.supported()) return kernel;
  }
  return KERNELS.back();
}

}  // namespace

void formatProbabilityFieldsOneByOne(const double* values, std::size_t count, char* fields) {
  for (std::size_t i = 0; i < count; ++i) {
    formatFixedField(values[i], PROBABILITY_FIELD_WIDTH, PROBABILITY_FRACTION_DIGITS,
                     fields + PROBABILITY_FIELD_WIDTH * i);
  }
}

std::span<const ProbabilityFieldsKernel> probabilityFieldsKernels() { return KERNELS; }

void formatProbabilityFields(const double* values, std::size_t count, char* fields) {
  static const ProbabilityFieldsKernel& fastest = chooseFastest();
  fastest.edit(values, count, fields);
}

}  // namespace textio
