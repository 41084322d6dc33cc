// The values at the edges of the F7.4 rules, the special ones among them:
// zeros of both signs, halves of the last digit and their neighbours, the
// bounds of the one-word path (2^-15 and 100), values that fill the field or
// overflow it, infinities, NaNs and the smallest subnormal. Shared by the
// tests of the run kernels and of the matrix rows of the writer.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace testsupport {

inline const std::vector<double>& probabilityEdgeValues() {
  static const std::vector<double> values = {0.0,
                                             -0.0,
                                             0.5,
                                             1.0,
                                             -1.0,
                                             -0.25,
                                             0.12345,
                                             1.0 / 3.0,
                                             2.0 / 3.0,
                                             0.99995,
                                             0.999949999,
                                             0.00005,
                                             -0.00005,
                                             0.00001,
                                             -0.00004,
                                             -0.000001,
                                             0.00035,
                                             0.01005,
                                             9.99995,
                                             99.99995,
                                             12.5,
                                             -9.9999,
                                             -9.99995,
                                             -10.0,
                                             100.0,
                                             1e300,
                                             99.99994999,
                                             0.000049999,
                                             -0.00004999,
                                             0x1p-15,
                                             -0x1p-15,
                                             std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::quiet_NaN(),
                                             std::bit_cast<double>(std::uint64_t{0xFFF8000000000000U}),
                                             std::bit_cast<double>(std::uint64_t{0x7FF0000000000001U}),
                                             std::bit_cast<double>(std::uint64_t{0x7FF4000000000001U}),
                                             std::numeric_limits<double>::denorm_min(),
                                             std::numeric_limits<double>::max()};
  return values;
}

}  // namespace testsupport
