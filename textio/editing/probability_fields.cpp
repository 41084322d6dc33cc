// The choice of the way runs of F7.4 fields are edited, and the plain way.
#include "textio/editing/probability_fields.h"

#include <algorithm>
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

void formatProbabilityFieldsByRows(const double* matrix, std::int32_t leadingDimension, std::int32_t order,
                                   std::size_t first, std::size_t count, char* fields) {
  constexpr std::size_t PIECE = 128;
  double piece[PIECE];
  const auto columns = static_cast<std::size_t>(order);
  const auto ld = static_cast<std::size_t>(leadingDimension);
  while (count > 0) {
    const std::size_t row = first / columns;
    const std::size_t column = first % columns;
    const std::size_t length = std::min({count, columns - column, PIECE});
    const double* element = matrix + row + ld * column;
    for (std::size_t k = 0; k < length; ++k) piece[k] = element[ld * k];
    formatProbabilityFields(piece, length, fields);
    fields += PROBABILITY_FIELD_WIDTH * length;
    first += length;
    count -= length;
  }
}

}  // namespace textio
