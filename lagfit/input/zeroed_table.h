// A table of whole numbers that starts at zero without writing its zeros:
// the system hands out zeroed memory, and only the parts a run touches take
// up room. The count tables have room for 80 states while most runs use
// few, and the tables of a block that are found by a label's bytes are
// mostly empty.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace lagfit {

template <typename Number>
class ZeroedTable {
 public:
  explicit ZeroedTable(std::size_t size)
      : size_(size), numbers_(static_cast<Number*>(std::calloc(size > 0 ? size : 1, sizeof(Number)))) {
    if (numbers_ == nullptr) throw std::bad_alloc();
  }
  ZeroedTable(const ZeroedTable& other) : ZeroedTable(other.size_) {
    std::memcpy(numbers_, other.numbers_, size_ * sizeof(Number));
  }
  ZeroedTable(ZeroedTable&& other) noexcept : size_(other.size_), numbers_(other.numbers_) {
    other.size_ = 0;
    other.numbers_ = nullptr;
  }
  ZeroedTable& operator=(ZeroedTable other) noexcept {
    std::swap(size_, other.size_);
    std::swap(numbers_, other.numbers_);
    return *this;
  }
  ~ZeroedTable() { std::free(numbers_); }

  Number& operator[](std::size_t index) { return numbers_[index]; }
  Number operator[](std::size_t index) const { return numbers_[index]; }
  Number* data() { return numbers_; }
  const Number* data() const { return numbers_; }
  std::size_t size() const { return size_; }

 private:
  std::size_t size_;
  Number* numbers_;
};

}  // namespace lagfit
