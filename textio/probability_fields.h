// Runs of F7.4 fields, the probabilities of a lag record: count fields of
// seven characters one after the other, each exactly the characters that
// formatFixedField(value, 7, 4, ...) gives. Where the processor has wide
// vectors, several values are edited at once; every value the vector path
// cannot decide goes through formatFixedField itself.
#pragma once

#include <cstddef>
#include <span>

namespace textio {

inline constexpr int PROBABILITY_FIELD_WIDTH = 7;

void formatProbabilityFields(const double* values, std::size_t count, char* fields);

// The ways of editing a run, for tests and benchmarks: the fastest one the
// processor supports is the one formatProbabilityFields uses.
struct ProbabilityFieldsKernel {
  const char* name;
  bool (*supported)();
  void (*edit)(const double* values, std::size_t count, char* fields);
};

std::span<const ProbabilityFieldsKernel> probabilityFieldsKernels();

// One value at a time, by formatFixedField.
void formatProbabilityFieldsOneByOne(const double* values, std::size_t count, char* fields);

#if defined(__x86_64__) || defined(__i386__)
#define LAGTABLE_X86_FIELD_KERNELS 1
// Eight values at a time in 512-bit vectors.
void formatProbabilityFieldsAvx512(const double* values, std::size_t count, char* fields);
#endif

}  // namespace textio
