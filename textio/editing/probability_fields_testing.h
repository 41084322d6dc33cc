// The ways of editing a run of F7.4 fields, for tests and benchmarks: the
// program takes the fastest one the processor supports, through
// formatProbabilityFields, and every way must give formatFixedField's
// characters.
#pragma once

#include <cstddef>
#include <span>

#include "runtime/kernel_choice.h"
#include "textio/editing/probability_fields.h"

namespace textio {

struct ProbabilityFieldsKernel {
  const char* name;
  bool (*supported)();
  void (*edit)(const double* values, std::size_t count, char* fields);
};

// Every way built into the program, fastest first; the last one runs
// everywhere.
std::span<const ProbabilityFieldsKernel> probabilityFieldsKernels();

// One value at a time, by formatFixedField.
void formatProbabilityFieldsOneByOne(const double* values, std::size_t count, char* fields);

#ifdef LAGTABLE_X86_KERNELS
// Four values at a time in 256-bit vectors.
void formatProbabilityFieldsAvx2(const double* values, std::size_t count, char* fields);
#endif

}  // namespace textio
