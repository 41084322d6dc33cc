// The reduction and the iteration on the active block of the Hessenberg
// matrix only: what lies outside the block changes no eigenvalue, so the
// reflections are applied to the block's rows and columns alone. A
// subdiagonal entry is negligible when it is within DBL_EPSILON of its two
// diagonal neighbours. The shifts are the eigenvalues of the trailing 2 × 2
// block, applied implicitly through the first column of (H − s1)(H − s2),
// and after 10 and 20 steps without a deflation a shift made of the last
// subdiagonal entries, which breaks the symmetry that stalls the iteration
// on matrices such as a cyclic permutation.
#include "lagcheck/analysis/eigenvalues.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace lagcheck {
namespace {

constexpr int STEPS_PER_EIGENVALUE = 40;
constexpr int EXCEPTIONAL_SHIFT_EVERY = 10;

// sqrt(a² + b²) without overflow or underflow on the way.
double lengthOf(double a, double b) {
  const double larger = std::max(std::fabs(a), std::fabs(b));
  if (larger == 0.0) return 0.0;
  const double x = a / larger;
  const double y = b / larger;
  return larger * std::sqrt(x * x + y * y);
}

class Hessenberg {
 public:
  explicit Hessenberg(const SquareMatrix& matrix) : n_(matrix.order), h_(matrix.entries) {}

  double& at(std::size_t row, std::size_t column) { return h_[row * n_ + column]; }

  // Householder reflections that zero column k below its subdiagonal.
  void reduce() {
    for (std::size_t k = 0; k + 2 < n_; ++k) {
      std::vector<double> v(n_ - k - 1);
      for (std::size_t i = 0; i < v.size(); ++i) v[i] = at(k + 1 + i, k);
      if (!makeReflector(v)) continue;
      reflectRows(v, k + 1, k, n_ - 1);
      reflectColumns(v, k + 1, 0, n_ - 1);
      for (std::size_t i = k + 2; i < n_; ++i) at(i, k) = 0.0;
    }
  }

  bool iterate(std::vector<Eigenvalue>& eigenvalues) {
    double norm = 0.0;
    for (double value : h_) norm = lengthOf(norm, value);
    std::size_t count = n_;  // the active block is rows and columns [low, count)
    int steps = 0;
    while (count > 0) {
      const std::size_t high = count - 1;
      const std::size_t low = blockStart(high, norm);
      if (low == high) {
        eigenvalues.push_back({at(high, high), 0.0});
        count -= 1;
        steps = 0;
      } else if (low + 1 == high) {
        pairOf(high - 1, eigenvalues);
        count -= 2;
        steps = 0;
      } else {
        if (steps == STEPS_PER_EIGENVALUE) return false;
        ++steps;
        francisStep(low, high, steps % EXCEPTIONAL_SHIFT_EVERY == 0);
      }
    }
    return true;
  }

 private:
  // v becomes the vector of the reflection I − 2 v vᵀ / vᵀv that takes the
  // vector v to a multiple of the first unit vector; false when v is 0.
  static bool makeReflector(std::vector<double>& v) {
    double length = 0.0;
    for (double value : v) length = lengthOf(length, value);
    if (length == 0.0) return false;
    v[0] += v[0] > 0.0 ? length : -length;
    return true;
  }

  static double squaredLength(const std::vector<double>& v) {
    double sum = 0.0;
    for (double value : v) sum += value * value;
    return sum;
  }

  // Rows first, first + 1, ... of columns from to to, reflected.
  void reflectRows(const std::vector<double>& v, std::size_t first, std::size_t from, std::size_t to) {
    const double scale = 2.0 / squaredLength(v);
    for (std::size_t column = from; column <= to; ++column) {
      double sum = 0.0;
      for (std::size_t i = 0; i < v.size(); ++i) sum += v[i] * at(first + i, column);
      const double factor = scale * sum;
      for (std::size_t i = 0; i < v.size(); ++i) at(first + i, column) -= factor * v[i];
    }
  }

  void reflectColumns(const std::vector<double>& v, std::size_t first, std::size_t from, std::size_t to) {
    const double scale = 2.0 / squaredLength(v);
    for (std::size_t row = from; row <= to; ++row) {
      double sum = 0.0;
      for (std::size_t j = 0; j < v.size(); ++j) sum += at(row, first + j) * v[j];
      const double factor = scale * sum;
      for (std::size_t j = 0; j < v.size(); ++j) at(row, first + j) -= factor * v[j];
    }
  }

  // The first row of the unreduced block that ends at high, with the
  // negligible subdiagonal entry above it set to 0.
  std::size_t blockStart(std::size_t high, double norm) {
    for (std::size_t row = high; row > 0; --row) {
      double scale = std::fabs(at(row - 1, row - 1)) + std::fabs(at(row, row));
      if (scale == 0.0) scale = norm;
      if (std::fabs(at(row, row - 1)) <= DBL_EPSILON * scale) {
        at(row, row - 1) = 0.0;
        return row;
      }
    }
    return 0;
  }

  // The eigenvalues of the 2 × 2 block at rows and columns k and k + 1.
  void pairOf(std::size_t k, std::vector<Eigenvalue>& eigenvalues) {
    const double a = at(k, k);
    const double b = at(k, k + 1);
    const double c = at(k + 1, k);
    const double d = at(k + 1, k + 1);
    const double p = 0.5 * (a - d);
    const double bc = b * c;
    const double discriminant = p * p + bc;
    if (discriminant >= 0.0) {
      // The root of larger magnitude first, the other from the product.
      const double z = p + std::copysign(std::sqrt(discriminant), p);
      eigenvalues.push_back({d + z, 0.0});
      eigenvalues.push_back({z != 0.0 ? d - bc / z : d + z, 0.0});
    } else {
      const double imaginary = std::sqrt(-discriminant);
      eigenvalues.push_back({d + p, imaginary});
      eigenvalues.push_back({d + p, -imaginary});
    }
  }

  // One implicit double-shift step on the block [low, high], high ≥ low + 2.
  void francisStep(std::size_t low, std::size_t high, bool exceptional) {
    double trace = at(high - 1, high - 1) + at(high, high);
    double determinant = at(high - 1, high - 1) * at(high, high) - at(high - 1, high) * at(high, high - 1);
    if (exceptional) {
      const double s = std::fabs(at(high, high - 1)) + std::fabs(at(high - 1, high - 2));
      trace = 1.5 * s;
      determinant = s * s;
    }
    const std::size_t m = low;
    std::vector<double> v{at(m, m) * at(m, m) + at(m, m + 1) * at(m + 1, m) - trace * at(m, m) + determinant,
                          at(m + 1, m) * (at(m, m) + at(m + 1, m + 1) - trace), at(m + 1, m) * at(m + 2, m + 1)};
    for (std::size_t k = m; k + 1 <= high; ++k) {
      const std::size_t size = k + 2 <= high ? 3 : 2;
      v.resize(size);
      if (makeReflector(v)) {
        reflectRows(v, k, k > m ? k - 1 : m, high);
        reflectColumns(v, k, low, std::min(k + 3, high));
        if (k > m) {
          for (std::size_t i = k + 1; i < k + size; ++i) at(i, k - 1) = 0.0;
        }
      }
      if (k + 1 == high) break;
      v.assign({at(k + 1, k), at(k + 2, k), k + 3 <= high ? at(k + 3, k) : 0.0});
    }
  }

  std::size_t n_;
  std::vector<double> h_;
};

}  // namespace

double Eigenvalue::modulus() const { return lengthOf(real, imaginary); }

std::optional<std::vector<Eigenvalue>> eigenvaluesOf(const SquareMatrix& matrix) {
  if (!std::all_of(matrix.entries.begin(), matrix.entries.end(), [](double value) { return std::isfinite(value); })) {
    return std::nullopt;
  }
  Hessenberg hessenberg(matrix);
  hessenberg.reduce();
  std::vector<Eigenvalue> eigenvalues;
  if (!hessenberg.iterate(eigenvalues)) return std::nullopt;
  return eigenvalues;
}

std::optional<double> spectralRadiusOf(const SquareMatrix& matrix) {
  const auto eigenvalues = eigenvaluesOf(matrix);
  if (!eigenvalues) return std::nullopt;
  double largest = 0.0;
  for (const Eigenvalue& eigenvalue : *eigenvalues) largest = std::max(largest, eigenvalue.modulus());
  return largest;
}

}  // namespace lagcheck
