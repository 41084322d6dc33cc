// Small chains shared by lagcheck's tests, written row by row.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "lagcheck/reading/square_matrix.h"

namespace lagcheck::testing {

inline SquareMatrix matrixOfRows(std::initializer_list<std::initializer_list<double>> rows) {
  SquareMatrix matrix{rows.size(), {}};
  for (const auto& row : rows) matrix.entries.insert(matrix.entries.end(), row);
  return matrix;
}

// The three-state chain whose stationary distribution is (.4, .2, .4).
inline SquareMatrix threeStateChain() { return matrixOfRows({{.5, .25, .25}, {.5, 0, .5}, {.25, .25, .5}}); }

// States 1 and 2 form a closed class, 4 is absorbing, and 3 is transient:
// from 3 the chain ends in {1, 2} with chance 1/3 and in 4 with chance 2/3.
inline SquareMatrix twoClosedClassesAndATransientState() {
  return matrixOfRows({{.5, .5, 0, 0}, {.5, .5, 0, 0}, {.25, 0, .25, .5}, {0, 0, 0, 1}});
}

}  // namespace lagcheck::testing
