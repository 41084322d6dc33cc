// Several vectors of one length side by side, as the columns of a block:
// entry k of vector v at k·count + v. Solves and residuals run over a whole
// block at once, each vector with exactly the operations it would get on
// its own, so that the loop over the vectors has no dependent additions and
// vectorises.
#pragma once

#include <cstddef>
#include <vector>

namespace lagcheck {

struct VectorBlock {
  std::size_t count = 0;  // vectors in the block
  std::vector<double> entries;

  VectorBlock(std::size_t length, std::size_t vectorCount, double value = 0.0)
      : count(vectorCount), entries(length * vectorCount, value) {}

  double operator()(std::size_t entry, std::size_t vector) const { return entries[entry * count + vector]; }
  double& operator()(std::size_t entry, std::size_t vector) { return entries[entry * count + vector]; }
  double* row(std::size_t entry) { return &entries[entry * count]; }
  const double* row(std::size_t entry) const { return &entries[entry * count]; }
};

// Rows of zeros, as the analyses' results are kept.
inline std::vector<std::vector<double>> zeroRows(std::size_t rows, std::size_t columns) {
  return std::vector<std::vector<double>>(rows, std::vector<double>(columns, 0.0));
}

// A block of the one vector given.
inline VectorBlock blockOf(const std::vector<double>& values) {
  VectorBlock block(values.size(), 1);
  block.entries = values;
  return block;
}

}  // namespace lagcheck
