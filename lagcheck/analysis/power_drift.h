// What lagtable's powers of a matrix do in the long run when its rows do
// not sum to exactly 1: P^L grows or decays like rho^L, with rho the
// spectral radius, the largest modulus of its eigenvalues. For a stochastic
// matrix rho is 1, and the powers settle. For a matrix whose rows sum to 1
// only within their tolerance the analyses are those of the matrix with
// each such row divided by its sum, and the drift of the table away from
// that matrix's limit is measured against the table's resolution: the first
// lag L at which |rho^L − 1| times the largest entry of the limit reaches
// half a unit of the fourth decimal, where it changes the rounded fields.
#pragma once

#include <cstdint>
#include <optional>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/stochasticity.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

enum class PowerTrend : std::uint8_t { STEADY, GROW, DECAY };

struct PowerDrift {
  // Nothing where the eigenvalues cannot be found (entries that are not
  // finite, or beyond 1e150 in magnitude).
  std::optional<double> spectralRadius;
  PowerTrend trend = PowerTrend::STEADY;
  // For a matrix analysed with its rows divided: the first lag whose
  // drift shows in the table's fourth decimal, when there is one.
  std::optional<std::int64_t> fourthDecimalLag;
};

// The matrix with each row that does not sum to 1 divided by its sum; the
// other rows as they are.
SquareMatrix rowsDividedBySums(const SquareMatrix& matrix, const StochasticityFindings& stochasticity);

// The drift of a stochastic matrix within its tolerance, whose classes (the
// same as those of its rows divided) are given, and largestLimit the
// largest entry of the limit rows of the divided matrix: the spectral
// radius is the largest of its classes', and that of a closed class whose
// rows all sum to 1 is 1.
PowerDrift driftOfNearlyStochastic(const SquareMatrix& matrix, const StochasticityFindings& stochasticity,
                                   const ClassStructure& structure, double largestLimit);

// The spectral radius of any other matrix, and whether its powers grow or
// decay.
PowerDrift driftOfMatrix(const SquareMatrix& matrix);

}  // namespace lagcheck
