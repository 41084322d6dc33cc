// The powers P^2, P^3, ... of the fitted matrix that the lag tests compare
// the k-step counts with, each formed from the one before it by one product,
// P^k = P^(k-1) P, as lagtable's own table is. The product follows lagtable's
// accumulation rule (every element from +0.0, the terms in ascending order,
// one rounded product and one rounded sum each), so its bits are those of
// lagtable's table. It is lagfit's own loop rather than lagtable's product
// kernel, which lives in the tool's program library with its run-time and
// reader: at the 80 states of the largest chain one product costs a few
// hundred microseconds, far below the counting it is compared with.
#pragma once

#include <cstddef>
#include <vector>

namespace lagfit {

// Row-major square matrices of `states` rows.
class MatrixPowers {
 public:
  MatrixPowers(const std::vector<double>& matrix, std::size_t states);

  // The power of the current exponent, P^1 at first.
  const std::vector<double>& current() const { return power_; }
  std::size_t exponent() const { return exponent_; }

  // Moves to the next exponent.
  void advance();

 private:
  const std::vector<double>& matrix_;
  std::size_t states_;
  std::size_t exponent_ = 1;
  std::vector<double> power_;
  std::vector<double> next_;
};

// P^k alone, for tests.
std::vector<double> matrixPower(const std::vector<double>& matrix, std::size_t states, std::size_t k);

}  // namespace lagfit
