// A simulated p-value with Besag and Clifford's sequential stopping: the
// simulated statistics are taken in their fixed order until `exceedances`
// of them have reached the observed one, or until `most` have been taken.
// Stopped at the L-th with h = `exceedances` reached, p = h / L; otherwise,
// with g < h reached of the `most`, p = (g + 1) / (most + 1). Under the null
// hypothesis P(p <= a) <= a at every value a the p-value can take, as for
// the fixed number of simulations, which is the case h = most + 1. A
// simulated statistic within a relative 1e-12 of the observed one counts as
// reaching it: equal counts can give sums that differ in their last bits.
#pragma once

#include <algorithm>
#include <cstddef>

namespace lagfit {

class SequentialPValue {
 public:
  SequentialPValue(double observed, std::size_t exceedances, std::size_t most)
      : observed_(observed), exceedances_(exceedances), most_(most) {}

  // Takes the next simulated statistic, unless already done.
  void add(double simulated) {
    if (done()) return;
    ++taken_;
    if (simulated >= observed_ - TIE * std::max(1.0, observed_)) ++reached_;
  }
  bool done() const { return reached_ >= exceedances_ || taken_ >= most_; }
  std::size_t simulations() const { return taken_; }
  std::size_t most() const { return most_; }
  std::size_t reached() const { return reached_; }

  // Once done.
  double value() const {
    if (reached_ >= exceedances_) return static_cast<double>(reached_) / static_cast<double>(taken_);
    return static_cast<double>(reached_ + 1) / static_cast<double>(most_ + 1);
  }

 private:
  static constexpr double TIE = 1e-12;
  double observed_;
  std::size_t exceedances_;
  std::size_t most_;
  std::size_t taken_ = 0;
  std::size_t reached_ = 0;
};

}  // namespace lagfit
