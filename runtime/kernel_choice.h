// The choice among the kernels of one task, by what this processor runs: a
// table of kernels, fastest first and ending with one that every processor
// runs, each with the test of the instructions it needs; the first one
// supported is chosen on first use and kept. The product of the lag table
// and the runs of probability fields choose theirs this way. The processor
// tests sit beside the platform layer as what the machine offers; this
// header is exported alone (lagtable_kernel_choice), so that the pure
// editing room can choose its kernels without reaching the run-time.
#pragma once

namespace runtime {

inline bool runsEverywhere() { return true; }

#if defined(__x86_64__) || defined(__i386__)
#define LAGTABLE_X86_KERNELS 1
inline bool runsSse2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("sse2");
}
inline bool runsAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}
inline bool runsAvx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}
#endif

// The first kernel of the table (an array of kernels, each with a member
// `bool (*supported)()`) that this processor supports; the last one when
// none says so.
template <class Table>
const auto& firstSupportedKernel(const Table& kernels) {
  for (const auto& kernel : kernels) {
    if (kernel.supported()) return kernel;
  }
  return kernels.back();
}

// The choice for one table, made on the first call and kept: one per table,
// since the table itself is the template's argument.
template <const auto& KERNELS>
const auto& fastestKernel() {
  static const auto& fastest = firstSupportedKernel(KERNELS);
  return fastest;
}

}  // namespace runtime
