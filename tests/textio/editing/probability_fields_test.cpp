// Runs of F7.4 fields: every way the machine can edit them gives exactly the
// characters of formatFixedField, value for value, and writes nothing beyond
// the run.
#include "textio/editing/probability_fields_testing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/textio/editing/probability_edge_values.h"
#include "textio/editing/field_editing.h"

namespace {

std::vector<double> testValues() {
  std::vector<double> values = testsupport::probabilityEdgeValues();
  // Both sides of the smallest shown value, of 100 and of every decimal half.
  for (double edge : {0x1p-15, 100.0, 10.0}) {
    double below = edge;
    double above = edge;
    for (int step = 0; step < 4; ++step) {
      below = std::nextafter(below, 0.0);
      above = std::nextafter(above, 1e9);
      values.insert(values.end(), {below, above, -below, -above});
    }
  }
  // The nearest doubles to the halves (k + 1/2) * 10^-4 and their
  // neighbours, densely below 2 and sparsely up to 100.
  for (int k = 0; k < 1000000; k += k < 20000 ? 7 : 997) {
    double half = (k + 0.5) * 1e-4;
    for (int step = 0; step < 3; ++step) {
      values.insert(values.end(), {half, -half});
      half = std::nextafter(half, 1e9);
    }
    half = std::nextafter((k + 0.5) * 1e-4, 0.0);
    values.insert(values.end(), {half, -half});
  }
  std::mt19937_64 random(2026);
  std::uniform_real_distribution<double> probability(0.0, 1.0);
  std::uniform_real_distribution<double> wide(-120.0, 120.0);
  for (int i = 0; i < 200000; ++i) {
    values.push_back(probability(random));
    values.push_back(wide(random));
    values.push_back(std::bit_cast<double>(random()));
    values.push_back(std::ldexp(probability(random), -static_cast<int>(random() % 30)));
  }
  return values;
}

TEST(ProbabilityFields, EveryKernelWritesWhatFormatFixedFieldWrites) {
  const std::vector<double> values = testValues();
  for (const textio::ProbabilityFieldsKernel& kernel : textio::probabilityFieldsKernels()) {
    if (!kernel.supported()) {
      std::printf("kernel %s not supported here\n", kernel.name);
      continue;
    }
    // Runs of every length from 0 to 20 at every start, then the whole list.
    for (std::size_t start = 0; start < 40; ++start) {
      for (std::size_t count = 0; count <= 20; ++count) {
        std::string fields(7 * count + 8, '#');
        kernel.edit(values.data() + start, count, fields.data());
        EXPECT_EQ(fields.substr(7 * count), "########") << kernel.name << " wrote past a run of " << count;
      }
    }
    std::string fields(7 * values.size(), '#');
    std::feclearexcept(FE_ALL_EXCEPT);
    kernel.edit(values.data(), values.size(), fields.data());
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0)
        << kernel.name << " raised a floating-point status that counts as a trap";
    for (std::size_t i = 0; i < values.size(); ++i) {
      char expected[7];
      textio::formatFixedField(values[i], 7, 4, expected);
      ASSERT_EQ(fields.substr(7 * i, 7), std::string(expected, 7))
          << kernel.name << " for " << values[i] << " (bits " << std::hex << std::bit_cast<std::uint64_t>(values[i])
          << ")";
    }
  }
}

}  // namespace
