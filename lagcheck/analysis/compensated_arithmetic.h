// Error-free transformations of double arithmetic: the exact result of a sum
// or a product as the unevaluated sum of two doubles, and a dot product
// accumulated in about twice the working precision from them. They use
// nothing but rounded double operations, so every platform gets the same
// bits, as long as no product is fused into an addition (the project's
// compiler options forbid that) and no operation is carried out in a wider
// format.
#pragma once

namespace lagcheck {

// value = high + low exactly, with high the double nearest to value.
struct ExactPair {
  double high = 0.0;
  double low = 0.0;
};

inline ExactPair exactSum(double a, double b) {
  const double sum = a + b;
  const double bPart = sum - a;
  const double aPart = sum - bPart;
  return {sum, (a - aPart) + (b - bPart)};
}

// Veltkamp's splitting: value = high + low, each half with at most 26
// significant bits, so that products of halves are exact. Values must stay
// below about 1e300 in magnitude.
inline ExactPair splitHalves(double value) {
  constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
  const double scaled = SPLITTER * value;
  const double high = scaled - (scaled - value);
  return {high, value - high};
}

// Dekker's product: exact unless the product underflows.
inline ExactPair exactProduct(double a, double b) {
  const double product = a * b;
  const ExactPair aHalves = splitHalves(a);
  const ExactPair bHalves = splitHalves(b);
  const double error =
      ((aHalves.high * bHalves.high - product) + aHalves.high * bHalves.low + aHalves.low * bHalves.high) +
      aHalves.low * bHalves.low;
  return {product, error};
}

// A running sum of terms whose rounding errors are collected apart and added
// at the end: the result is as accurate as if the sum had been formed in
// twice the working precision and rounded once.
class CompensatedSum {
 public:
  void add(double term) {
    const ExactPair step = exactSum(sum_, term);
    sum_ = step.high;
    errors_ += step.low;
  }
  void addProduct(double a, double b) {
    const ExactPair product = exactProduct(a, b);
    add(product.high);
    errors_ += product.low;
  }
  double value() const { return sum_ + errors_; }

 private:
  double sum_ = 0.0;
  double errors_ = 0.0;
};

}  // namespace lagcheck
