// The counts a run gathers, by state number from 0: how often each state was
// observed (the pairs 0 apart), the pairs k apart within a sequence for
// k = 1 to the window, and the runs of three consecutive observations. The
// tables have room for the largest chain, 80 states, whatever the number in
// use, so that they never move while counting goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "lagfit/input/state_numbers.h"

namespace lagfit {

// A table of counts that starts at zero without writing its zeros: the
// system hands out zeroed memory, and only the parts a run touches take up
// room. The tables have room for 80 states while most runs use few.
class CountTable {
 public:
  explicit CountTable(std::size_t size)
      : size_(size), counts_(static_cast<std::uint64_t*>(std::calloc(size > 0 ? size : 1, sizeof(std::uint64_t)))) {
    if (counts_ == nullptr) throw std::bad_alloc();
  }
  CountTable(const CountTable& other) : CountTable(other.size_) {
    std::memcpy(counts_, other.counts_, size_ * sizeof(std::uint64_t));
  }
  CountTable(CountTable&& other) noexcept : size_(other.size_), counts_(other.counts_) {
    other.size_ = 0;
    other.counts_ = nullptr;
  }
  CountTable& operator=(CountTable other) noexcept {
    std::swap(size_, other.size_);
    std::swap(counts_, other.counts_);
    return *this;
  }
  ~CountTable() { std::free(counts_); }

  std::uint64_t& operator[](std::size_t index) { return counts_[index]; }
  std::uint64_t operator[](std::size_t index) const { return counts_[index]; }
  std::uint64_t* data() { return counts_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  std::uint64_t* counts_;
};

struct TransitionCounts {
  explicit TransitionCounts(std::size_t largestLag)
      : window(largestLag),
        visits(MAX_STATES),
        pairs(largestLag * MAX_STATES * MAX_STATES),
        triples(MAX_STATES * MAX_STATES * MAX_STATES) {}

  // The largest distance k of the pairs counted, 2 or more.
  std::size_t window;
  CountTable visits;
  CountTable pairs;
  CountTable triples;

  static std::size_t pairIndex(std::size_t k, std::size_t from, std::size_t to) {
    return ((k - 1) * MAX_STATES + from) * MAX_STATES + to;
  }
  static std::size_t tripleIndex(std::size_t first, std::size_t middle, std::size_t last) {
    return (first * MAX_STATES + middle) * MAX_STATES + last;
  }
  std::uint64_t pair(std::size_t k, std::size_t from, std::size_t to) const { return pairs[pairIndex(k, from, to)]; }
  std::uint64_t triple(std::size_t first, std::size_t middle, std::size_t last) const {
    return triples[tripleIndex(first, middle, last)];
  }
};

}  // namespace lagfit
