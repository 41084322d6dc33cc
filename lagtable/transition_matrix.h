// The matrices of the lag table: room for 80 by 80 doubles, indices from 1,
// stored column by column with leading dimension 80. Only the leading N by N
// block of a matrix is ever used. Every column starts on a cache line (64
// bytes, eight doubles), so that threads forming different bands of rows
// never write into the same line.
#pragma once

#include <cstdint>

#include "lagtable/table_layout.h"

namespace lagtable {

struct alignas(64) TransitionMatrix {
  double element[MAX_STATES * MAX_STATES];

  // Element (i, j), both counted from 1.
  double& at(std::int32_t i, std::int32_t j) { return element[(i - 1) + MAX_STATES * (j - 1)]; }
  double at(std::int32_t i, std::int32_t j) const { return element[(i - 1) + MAX_STATES * (j - 1)]; }
};

// Entry L, from 1 to MAX_LAGS, holds the L-th power; lag 0 is kept apart.
struct LagTable {
  TransitionMatrix lag[MAX_LAGS];

  TransitionMatrix& operator[](std::int32_t lagNumber) { return lag[lagNumber - 1]; }
  const TransitionMatrix& operator[](std::int32_t lagNumber) const { return lag[lagNumber - 1]; }
};

}  // namespace lagtable
