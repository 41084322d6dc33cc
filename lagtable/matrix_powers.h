// The matrix product of the lag recurrence. Every element of the result is
// the sum of its n products accumulated in ascending k from +0.0, each
// product and each sum rounded to double on its own: that order fixes the
// results bit for bit, so no faster scheme may change it.
#pragma once

#include <cstdint>

namespace lagtable {

// C receives A times B over the leading n by n block; all three arrays are
// column-major with the leading dimension given. C must not overlap A or B.
// Nothing is read or written for n below 1.
void multiplyMatrices(std::int32_t leadingDimension, const double* a, const double* b, double* c, std::int32_t n);

}  // namespace lagtable
