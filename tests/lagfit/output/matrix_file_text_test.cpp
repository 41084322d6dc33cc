// TPM.TXT's values read back through lagtable's own number conversion are
// the doubles written, for values of every kind an estimate can take.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "lagfit/output/matrix_file_text.h"
#include "textio/reading/number_conversion.h"

namespace lagfit {
namespace {

// The comparison is exact, with no tolerance, so a text one digit too short for its double fails
// here.
TEST(TransitionFile, LagtableReadsBackEveryDoubleWritten) {
  std::mt19937_64 random(5);
  std::vector<double> values{0.0, 1.0, 0.1, 1.0 / 3.0, 2.0 / 3.0, 1e-5, 1.0 / 7e6, 5e-324, 0.9999999999999999};
  for (int draw = 0; draw < 20000; ++draw) {
    // n runs from 1 to 1000, so the division never meets zero, and count from 0 to n, so the ratio
    // can be exactly 0 or 1.
    const std::uint64_t n = random() % 1000 + 1;
    const std::uint64_t count = random() % (n + 1);
    values.push_back(static_cast<double>(count) / static_cast<double>(n));
    // The shift leaves 53 bits, which a double holds exactly; scaling by 2^-53 to 2^-92 gives
    // values below 1, many of them tiny.
    values.push_back(std::ldexp(static_cast<double>(random() >> 11U), -53 - static_cast<int>(random() % 40)));
  }
  for (const double value : values) {
    const std::string text = shortestDecimal(value);
    const textio::RealConversion read = textio::convertReal(text.data(), text.size());
    ASSERT_EQ(read.value, value) << text;
    ASSERT_FALSE(read.flags.notAllUsed) << text;
  }
}

TEST(TransitionFile, LayoutOfCountsAndRows) {
  EXPECT_EQ(transitionFileText({0.5, 0.5, 0.0, 1.0}, 2, 10), "2 10\n0.5 0.5\n0 1\n");
  // Sixteen digits are enough to read back 2/3, whose double lies just below it, hence a final 6
  // and not 7.
  EXPECT_EQ(transitionFileText({1.0 / 3.0, 2.0 / 3.0, 1.0, 0.0}, 2, 1),
            "2 1\n0.3333333333333333 0.6666666666666666\n1 0\n");
}

}  // namespace
}  // namespace lagfit
