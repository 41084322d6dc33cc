// Every product kernel this processor runs against the plain triple loop, bit
// for bit and status flag for flag, for every order from 1 to 80 and for
// ranges of rows: operands of mixed signs and magnitudes (zeros of both signs,
// subnormals, tiny and large values), signalling NaNs everywhere outside the
// block of A and B and in the rows of A outside the range, guard values in C,
// and arrays that end exactly at the last element of the block.
// LAGTABLE_EXHAUSTIVE=1 runs many more operand sets per order.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lagtable/matrix_kernels_testing.h"

namespace lagtable {

// Test names and messages show the kernel by its name.
void PrintTo(const MatrixKernel& kernel, std::ostream* out) { *out << kernel.name; }

}  // namespace lagtable

namespace {

using lagtable::MatrixKernel;
using lagtable::RowRange;

// A quiet computation never produces these, so they show reads and writes
// outside the block: the NaN raises the invalid status when it meets
// arithmetic, and the guard must still be in C afterwards.
const double SIGNALLING_NAN = std::bit_cast<double>(std::uint64_t{0x7FF4'0000'0000'0BADU});
constexpr std::uint64_t GUARD_BITS = 0x7FF4'0000'DEAD'BEEFU;

// Column-major storage whose last element is element (n, n): one element
// past the block in any direction is outside it or outside the array.
struct Matrix {
  int ld;
  int n;
  std::vector<double> element;

  Matrix(int leadingDimension, int order, double fill)
      : ld(leadingDimension), n(order), element(static_cast<std::size_t>(ld * (n - 1) + n), fill) {}
  double& at(int i, int j) { return element[static_cast<std::size_t>((i - 1) + ld * (j - 1))]; }
  bool inBlock(int index) const { return index % ld < n; }
  bool inRows(int index, RowRange rows) const {
    return index % ld >= rows.first && index % ld < rows.first + rows.count;
  }
};

// Mostly ordinary values below 1 in magnitude, with a share of every kind
// that makes the order of the roundings visible.
double mixedValue(std::mt19937_64& random) {
  const std::uint64_t bits = random();
  const double sign = (bits & 1U) != 0 ? -1.0 : 1.0;
  const double fraction = static_cast<double>(bits >> 11U) * 0x1p-53;
  const auto exponentIn = [&](int low, int high) {
    return low + static_cast<int>((bits >> 5U) % static_cast<std::uint64_t>(high - low + 1));
  };
  switch ((bits >> 1U) % 12U) {
    case 0:
      return sign * 0.0;
    case 1:
      return sign * std::bit_cast<double>(random() & 0x000F'FFFF'FFFF'FFFFU);  // subnormal
    case 2:
      return sign * std::ldexp(1.0 + fraction, exponentIn(-560, -490));  // products underflow
    case 3:
      return sign * std::ldexp(1.0 + fraction, exponentIn(400, 500));  // large, products in range
    case 4:
      return sign * std::ldexp(1.0 + fraction, exponentIn(40, 60));  // sums lose the small terms
    case 5:
      return sign;
    default:
      return sign * fraction;
  }
}

// The n by n block of m filled with mixed values, everything else left alone.
void fillBlock(Matrix& m, std::mt19937_64& random) {
  for (int j = 1; j <= m.n; ++j) {
    for (int i = 1; i <= m.n; ++i) m.at(i, j) = mixedValue(random);
  }
}

struct Outcome {
  std::vector<double> c;
  int status;
};

Outcome run(lagtable::MatrixKernelFunction multiply, const Matrix& a, const Matrix& b, RowRange rows) {
  Matrix c(a.ld, a.n, std::bit_cast<double>(GUARD_BITS));
  std::feclearexcept(FE_ALL_EXCEPT);
  multiply(a.ld, a.element.data(), b.element.data(), c.element.data(), a.n, rows);
  const int status = std::fetestexcept(FE_ALL_EXCEPT);
  std::feclearexcept(FE_ALL_EXCEPT);
  return {c.element, status};
}

Outcome run(lagtable::MatrixKernelFunction multiply, const Matrix& a, const Matrix& b) {
  return run(multiply, a, b, RowRange{0, a.n});
}

// The kernel's C equals the triple loop's in every bit of the range's rows of
// the block, holds the guard everywhere else, and the kernel raised the same
// status flags.
testing::AssertionResult sameAsReference(const MatrixKernel& kernel, const Matrix& a, const Matrix& b, RowRange rows) {
  const Outcome expected = run(lagtable::multiplyMatricesReference, a, b, rows);
  const Outcome actual = run(kernel.multiply, a, b, rows);
  for (int index = 0; index < static_cast<int>(expected.c.size()); ++index) {
    const double wanted = expected.c[static_cast<std::size_t>(index)];
    const double found = actual.c[static_cast<std::size_t>(index)];
    const auto want = a.inBlock(index) && a.inRows(index, rows) ? std::bit_cast<std::uint64_t>(wanted) : GUARD_BITS;
    const auto got = std::bit_cast<std::uint64_t>(found);
    if (got != want) {
      return testing::AssertionFailure() << "n " << a.n << ", ld " << a.ld << ": C(" << index % a.ld + 1 << ", "
                                         << index / a.ld + 1 << ") is " << found << " (bits " << std::hex << got
                                         << "), expected " << wanted << " (bits " << want << ")";
    }
  }
  if (actual.status != expected.status) {
    return testing::AssertionFailure() << "n " << a.n << ", ld " << a.ld << ", rows " << rows.first << " + "
                                       << rows.count << ": status flags " << std::hex << actual.status << ", expected "
                                       << expected.status;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult sameAsReference(const MatrixKernel& kernel, const Matrix& a, const Matrix& b) {
  return sameAsReference(kernel, a, b, RowRange{0, a.n});
}

int operandSetsPerOrder() {
  const char* exhaustive = std::getenv("LAGTABLE_EXHAUSTIVE");
  return exhaustive != nullptr && std::string(exhaustive) == "1" ? 50 : 1;
}

class MatrixKernelTest : public testing::TestWithParam<MatrixKernel> {
 protected:
  void SetUp() override {
    if (!GetParam().supported()) GTEST_SKIP() << GetParam().name << " does not run on this processor";
  }
};

TEST_P(MatrixKernelTest, EqualsTheTripleLoopForEveryOrder) {
  std::mt19937_64 random(20261218U);
  const int sets = operandSetsPerOrder();
  for (int n = 1; n <= 80; ++n) {
    // Tight columns (odd orders misalign every other one) and columns with
    // room below the block, as in the program's tables.
    for (const int ld : {n, 81}) {
      for (int set = 0; set < sets; ++set) {
        Matrix a(ld, n, SIGNALLING_NAN);
        Matrix b(ld, n, SIGNALLING_NAN);
        fillBlock(a, random);
        fillBlock(b, random);
        ASSERT_TRUE(sameAsReference(GetParam(), a, b));
      }
    }
  }
}

// Ranges of rows: every one of a few small orders, and at the larger orders
// ranges that start and end on and off the vector and tile boundaries. The
// rows outside the range hold signalling NaNs in A, which a kernel that
// computed them would meet in its arithmetic.
std::vector<RowRange> rangesOf(int n) {
  std::vector<RowRange> ranges;
  if (n <= 23) {
    for (int first = 0; first < n; ++first) {
      for (int count = 1; first + count <= n; ++count) ranges.push_back({first, count});
    }
    return ranges;
  }
  for (const int first : {0, 1, 8, 15, 16, 33, n - 1}) {
    for (const int count : {1, 3, 4, 7, 8, 9, 16, 24, n - first}) {
      if (first + count <= n) ranges.push_back({first, count});
    }
  }
  return ranges;
}

TEST_P(MatrixKernelTest, FormsOnlyTheRowsOfTheRange) {
  std::mt19937_64 random(20261219U);
  for (const int n : {1, 2, 7, 13, 23, 41, 80}) {
    Matrix b(n, n, SIGNALLING_NAN);
    fillBlock(b, random);
    for (const RowRange rows : rangesOf(n)) {
      Matrix a(n, n, SIGNALLING_NAN);
      for (int j = 1; j <= n; ++j) {
        for (int i = rows.first + 1; i <= rows.first + rows.count; ++i) a.at(i, j) = mixedValue(random);
      }
      ASSERT_TRUE(sameAsReference(GetParam(), a, b, rows));
    }
  }
}

// Checked against the exact answer rather than the triple loop, so that a
// build whose compiler fuses the reference too still fails: in every row,
// A(i,2)·B(2,j) = 1 − 2^−60 rounds to 1 before it meets the running sum −1,
// so every element is exactly +0.0, where a fused multiply-add keeps −2^−60.
TEST_P(MatrixKernelTest, RoundsEachProductBeforeTheSum) {
  for (const int n : {2, 3, 5, 8, 9, 17, 33, 80}) {
    Matrix a(n, n, 0.0);
    Matrix b(n, n, 0.0);
    for (int i = 1; i <= n; ++i) {
      a.at(i, 1) = -1.0;
      a.at(i, 2) = 0x1.00000004p0;  // 1 + 2^-30
      b.at(1, i) = 1.0;
      b.at(2, i) = 0x1.fffffff8p-1;  // 1 - 2^-30
    }
    const Outcome outcome = run(GetParam().multiply, a, b);
    for (const double element : outcome.c) ASSERT_EQ(std::bit_cast<std::uint64_t>(element), 0U) << "n " << n;
  }
}

// Also against the exact answer: with B all ones, the rows of A hold sums
// whose result shows the order and the start. 1e16 + 1 rounds back to 1e16,
// so the 1 survives only where it comes after the large terms have
// cancelled; a row of negative zeros sums to +0.0 only from a start at +0.0.
TEST_P(MatrixKernelTest, AddsInAscendingOrderFromPositiveZero) {
  struct OrderRow {
    double terms[3];
    double sum;
  };
  const OrderRow rows[] = {{{1e16, 1.0, -1e16}, 0.0}, {{1.0, 1e16, -1e16}, 0.0}, {{1e16, -1e16, 1.0}, 1.0}};
  for (const int n : {3, 4, 5, 8, 9, 17, 33, 80}) {
    Matrix a(n, n, 0.0);
    const Matrix b(n, n, 1.0);
    std::vector<std::uint64_t> expected;
    for (int i = 1; i <= n; ++i) {
      const int pattern = (i - 1) % 4;
      for (int k = 1; k <= n; ++k) {
        a.at(i, k) = pattern == 3 ? -0.0 : k <= 3 ? rows[pattern].terms[k - 1] : 0.0;
      }
      expected.push_back(std::bit_cast<std::uint64_t>(pattern == 3 ? 0.0 : rows[pattern].sum));
    }
    const Outcome outcome = run(GetParam().multiply, a, b);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(outcome.c[static_cast<std::size_t>(i + n * j)]),
                  expected[static_cast<std::size_t>(i)])
            << "n " << n << ", C(" << i + 1 << ", " << j + 1 << ")";
      }
    }
  }
}

// A sum beyond the double range in the last row and column of the block,
// where vector kernels use their narrowest code, raises overflow as the
// triple loop does; an infinity cancelled by another raises invalid too.
TEST_P(MatrixKernelTest, RaisesOverflowAndInvalidAsTheTripleLoopDoes) {
  for (const int n : {1, 2, 3, 5, 8, 9, 17, 33, 79, 80}) {
    Matrix a(n, n, 0.0);
    Matrix b(n, n, 0.5);
    a.at(n, 1) = 0x1.8p1023;
    b.at(1, n) = 2.0;
    EXPECT_NE(run(lagtable::multiplyMatricesReference, a, b).status & FE_OVERFLOW, 0);
    EXPECT_TRUE(sameAsReference(GetParam(), a, b));
    if (n == 1) continue;
    a.at(n, n) = -0x1.8p1023;
    b.at(n, n) = 2.0;
    EXPECT_NE(run(lagtable::multiplyMatricesReference, a, b).status & FE_INVALID, 0);
    EXPECT_TRUE(sameAsReference(GetParam(), a, b));
  }
}

// Probabilities of a stochastic matrix: the values every run computes with.
TEST_P(MatrixKernelTest, EqualsTheTripleLoopOnAChainOfPowers) {
  constexpr int n = 80;
  std::mt19937_64 random(7U);
  Matrix tpm(n, n, SIGNALLING_NAN);
  for (int i = 1; i <= n; ++i) {
    double rowSum = 0.0;
    for (int j = 1; j <= n; ++j) rowSum += tpm.at(i, j) = static_cast<double>(random() >> 11U) * 0x1p-53;
    for (int j = 1; j <= n; ++j) tpm.at(i, j) /= rowSum;
  }
  Matrix power = tpm;
  for (int lag = 2; lag <= 20; ++lag) {
    ASSERT_TRUE(sameAsReference(GetParam(), power, tpm)) << "lag " << lag;
    power.element = run(lagtable::multiplyMatricesReference, power, tpm).c;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, MatrixKernelTest,
                         testing::ValuesIn(lagtable::matrixKernels().begin(), lagtable::matrixKernels().end()),
                         [](const testing::TestParamInfo<MatrixKernel>& kernel) {
                           return std::string(kernel.param.name);
                         });

}  // namespace
