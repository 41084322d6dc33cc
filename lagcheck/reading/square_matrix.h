// The one-step matrix as the analysis sees it: an order n and n·n doubles
// stored row by row, states numbered from 0 inside the code and from 1 in
// every text shown to the user.
#pragma once

#include <cstddef>
#include <vector>

namespace lagcheck {

struct SquareMatrix {
  std::size_t order = 0;
  std::vector<double> entries;  // row-major: (row, column) at row·order + column

  double operator()(std::size_t row, std::size_t column) const { return entries[row * order + column]; }
  double& operator()(std::size_t row, std::size_t column) { return entries[row * order + column]; }
};

inline SquareMatrix zeroMatrix(std::size_t order) { return SquareMatrix{order, std::vector<double>(order * order)}; }

}  // namespace lagcheck
