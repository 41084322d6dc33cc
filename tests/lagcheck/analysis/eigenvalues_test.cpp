// The eigenvalues of matrices whose spectrum is known in closed form: a
// triangular matrix (its diagonal), a rotation, the three-state chain
// (1 and ±1/4), cyclic permutations of up to 80 states (the roots of unity,
// where the iteration without its exceptional shifts stalls), circulant
// chains (the discrete Fourier transform of their first row), and
// companion matrices of polynomials with given roots. A matrix with an
// entry that is not finite has none.
#include "lagcheck/analysis/eigenvalues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "tests/lagcheck/support/test_matrices.h"

namespace {

using lagcheck::Eigenvalue;
using lagcheck::eigenvaluesOf;
using lagcheck::SquareMatrix;
using lagcheck::testing::matrixOfRows;

// Every expected eigenvalue is matched by one found within tolerance, each
// found one used once.
void expectSpectrum(const SquareMatrix& matrix, const std::vector<Eigenvalue>& expected, double tolerance) {
  const auto found = eigenvaluesOf(matrix);
  ASSERT_TRUE(found.has_value());
  ASSERT_EQ(found->size(), expected.size());
  std::vector<bool> used(found->size(), false);
  for (const Eigenvalue& wanted : expected) {
    std::size_t best = found->size();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t at = 0; at < found->size(); ++at) {
      if (used[at]) continue;
      const double distance = std::hypot((*found)[at].real - wanted.real, (*found)[at].imaginary - wanted.imaginary);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = at;
      }
    }
    ASSERT_LT(best, found->size());
    used[best] = true;
    EXPECT_LE(bestDistance, tolerance) << wanted.real << " + " << wanted.imaginary << "i";
  }
}

TEST(Eigenvalues, TriangularMatrixHasItsDiagonalExactly) {
  const SquareMatrix matrix = matrixOfRows({{.5, .25, .25, 0}, {0, .75, .125, .125}, {0, 0, 1, 0}, {0, 0, 0, .0625}});
  const auto found = eigenvaluesOf(matrix);
  ASSERT_TRUE(found.has_value());
  std::vector<double> values;
  for (const Eigenvalue& value : *found) {
    EXPECT_EQ(value.imaginary, 0.0);
    values.push_back(value.real);
  }
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<double>{.0625, .5, .75, 1}));
}

TEST(Eigenvalues, SmallMatricesOfKnownSpectrum) {
  expectSpectrum(matrixOfRows({{0, -1}, {1, 0}}), {{0, 1}, {0, -1}}, 0.0);
  expectSpectrum(lagcheck::testing::threeStateChain(), {{1, 0}, {.25, 0}, {-.25, 0}}, 8e-16);
  expectSpectrum(matrixOfRows({{5}}), {{5, 0}}, 0.0);
}

SquareMatrix cyclicPermutation(std::size_t order) {
  SquareMatrix matrix = lagcheck::zeroMatrix(order);
  for (std::size_t i = 0; i < order; ++i) matrix(i, (i + 1) % order) = 1.0;
  return matrix;
}

std::vector<Eigenvalue> rootsOfUnity(std::size_t order) {
  std::vector<Eigenvalue> roots;
  for (std::size_t k = 0; k < order; ++k) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(order);
    roots.push_back({std::cos(angle), std::sin(angle)});
  }
  return roots;
}

TEST(Eigenvalues, CyclicPermutationsHaveTheRootsOfUnity) {
  for (std::size_t order : {3U, 4U, 7U, 12U, 80U}) {
    SCOPED_TRACE(order);
    expectSpectrum(cyclicPermutation(order), rootsOfUnity(order), 1e-13);
  }
}

// A circulant matrix with first row c has the eigenvalues sum_j c_j w^(jk),
// w = exp(2 pi i / n).
TEST(Eigenvalues, CirculantChainsHaveTheTransformOfTheirFirstRow) {
  std::mt19937_64 random(20240611U);
  for (std::size_t order : {5U, 16U, 40U, 80U}) {
    SCOPED_TRACE(order);
    std::vector<double> first(order);
    double sum = 0.0;
    for (double& value : first) sum += value = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    for (double& value : first) value /= sum;
    SquareMatrix matrix = lagcheck::zeroMatrix(order);
    for (std::size_t i = 0; i < order; ++i) {
      for (std::size_t j = 0; j < order; ++j) matrix(i, j) = first[(j + order - i) % order];
    }
    std::vector<Eigenvalue> expected;
    for (std::size_t k = 0; k < order; ++k) {
      long double real = 0.0L;
      long double imaginary = 0.0L;
      for (std::size_t j = 0; j < order; ++j) {
        const long double angle = 2.0L * std::numbers::pi_v<long double> * static_cast<long double>((j * k) % order) /
                                  static_cast<long double>(order);
        real += first[j] * std::cos(angle);
        imaginary += first[j] * std::sin(angle);
      }
      expected.push_back({static_cast<double>(real), static_cast<double>(imaginary)});
    }
    expectSpectrum(matrix, expected, 1e-14);
  }
}

// The companion matrix of prod (x - r): its eigenvalues are the roots.
TEST(Eigenvalues, CompanionMatricesHaveTheirRoots) {
  const std::vector<double> roots{3.0, -2.0, 0.5, 0.25, -1.0};
  std::vector<double> coefficients{1.0};  // highest power first
  for (double root : roots) {
    coefficients.push_back(0.0);
    for (std::size_t k = coefficients.size() - 1; k > 0; --k) coefficients[k] -= root * coefficients[k - 1];
  }
  const std::size_t order = roots.size();
  SquareMatrix matrix = lagcheck::zeroMatrix(order);
  for (std::size_t j = 0; j < order; ++j) matrix(0, j) = -coefficients[j + 1];
  for (std::size_t i = 1; i < order; ++i) matrix(i, i - 1) = 1.0;
  std::vector<Eigenvalue> expected;
  expected.reserve(roots.size());
  for (double root : roots) expected.push_back({root, 0.0});
  expectSpectrum(matrix, expected, 1e-12);
}

TEST(Eigenvalues, NoneForEntriesThatAreNotFinite) {
  EXPECT_FALSE(eigenvaluesOf(matrixOfRows({{1, std::numeric_limits<double>::infinity()}, {0, 1}})).has_value());
  EXPECT_FALSE(eigenvaluesOf(matrixOfRows({{std::numeric_limits<double>::quiet_NaN()}})).has_value());
  EXPECT_EQ(lagcheck::spectralRadiusOf(cyclicPermutation(5)).value_or(0.0), 1.0);
}

}  // namespace
