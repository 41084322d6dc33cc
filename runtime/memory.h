// Memory for connections and statements. Failing to obtain it is run-time
// error 6700, reported without a statement kind.
#pragma once

#include <cstddef>
#include <vector>

namespace runtime {

void* obtainMemory(std::size_t size);
void releaseMemory(void* memory);

// A hint that the stretch of static storage is about to be written in full,
// so that the system may back it with large pages. It changes nothing the
// program computes.
void preferLargePages(void* start, std::size_t size);

// An allocator for the standard containers of statements: memory comes from
// obtainMemory, so exhaustion is error 6700 rather than an exception.
template <typename T>
struct RunTimeAllocator {
  using value_type = T;
  RunTimeAllocator() = default;
  template <typename U>
  RunTimeAllocator(const RunTimeAllocator<U>& /*other*/) {}  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) obtainMemory(static_cast<std::size_t>(-1));
    return static_cast<T*>(obtainMemory(count * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t /*count*/) { releaseMemory(memory); }
  template <typename U>
  friend bool operator==(const RunTimeAllocator&, const RunTimeAllocator<U>&) {
    return true;
  }
};

template <typename T>
using RunTimeVector = std::vector<T, RunTimeAllocator<T>>;

}  // namespace runtime
