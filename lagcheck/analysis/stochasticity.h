// Whether a matrix can be a one-step transition matrix: every entry at least
// 0 and every row summing to 1 within a tolerance. What fails is kept, state
// by state, so that a report can say which rows and entries are at fault.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lagcheck/reading/square_matrix.h"
#include "numeric/written_decimals.h"

namespace lagcheck {

// The smallest default tolerance, for entries written with many digits.
constexpr double DEFAULT_TOLERANCE = numeric::LEAST_SUM_TOLERANCE;

// The allowed distance of each row's sum from 1: one given for every row,
// or else each row's own, or else DEFAULT_TOLERANCE.
struct SumTolerances {
  std::optional<double> given;
  std::vector<double> ofRows;

  double ofRow(std::size_t row) const {
    if (given) return *given;
    return row < ofRows.size() ? ofRows[row] : DEFAULT_TOLERANCE;
  }
};

struct NegativeEntry {
  std::size_t row = 0;
  std::size_t column = 0;
  double value = 0.0;
};

struct RowSumOff {
  std::size_t row = 0;
  double sum = 0.0;  // summed from the first column to the last
  double tolerance = 0.0;
};

// A row whose entries do not sum to 1 exactly, within the tolerance or not.
struct RowSumNotOne {
  std::size_t row = 0;
  double sum = 0.0;  // the exact sum of the entries, rounded once
};

struct StochasticityFindings {
  std::vector<NegativeEntry> negativeEntries;
  std::vector<RowSumOff> rowSumsOff;
  std::vector<RowSumNotOne> sumsNotOne;

  bool stochastic() const { return negativeEntries.empty() && rowSumsOff.empty(); }
  // Stochastic, and every row sums to 1 as nearly as the rounding of its
  // entries allows.
  bool exactlyStochastic() const { return stochastic() && sumsNotOne.empty(); }
};

// A row is off when its sum differs from 1 by more than its tolerance, or
// is not above 0; an
// entry that is not a number counts as negative, a row whose sum is not a
// number as off. A row's sum is not 1 when its exact sum differs from 1 by
// more than N × 2^-52 times the sum of its magnitudes: entries whose
// decimal texts sum to 1 come within 2^-53 of it, each read as the nearest
// double, and a row computed in double arithmetic, divided by its sum and
// written in full, within the rounding of its N terms.
StochasticityFindings checkStochasticity(const SquareMatrix& matrix, const SumTolerances& tolerances);

}  // namespace lagcheck
