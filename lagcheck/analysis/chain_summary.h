// The numbers that sum up an irreducible chain:
// - the entropy rate, −sum_i pi(i) sum_j p(i,j) log2 p(i,j), the bits of
//   information each step adds once the chain is in its stationary regime;
// - Kemeny's constant, sum_j pi(j) m(i,j) − 1, the expected number of steps
//   from any state i to a state drawn from pi (m(j,j) the recurrence time),
//   the same for every i;
// - whether the chain is reversible, pi(i) p(i,j) = pi(j) p(j,i) for every
//   pair (detailed balance), with the largest violation of it;
// - the second-largest eigenvalue modulus, the largest modulus of the
//   eigenvalues other than 1, and the spectral gap, 1 less that: how fast
//   the powers approach their limit, like that modulus to the power of the
//   lag;
// - for a reversible aperiodic chain the lag from which every p(i,j) lies
//   within epsilon of pi(j) by the spectral bound
//   |p_L(i,j) − pi(j)| ≤ lambda^L sqrt(pi(j)(1 − pi(j))(1 − pi(i))/pi(i)),
//   lambda that modulus.
// Numbers that do not exist for the chain are missing, with the reason.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/passage_times.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

// Why some of the numbers are missing.
enum class SummaryGap : std::uint8_t { REDUCIBLE, PERIODIC, NOT_REVERSIBLE, NO_SPECTRAL_GAP, NO_EIGENVALUES };

// "the chain is reducible: ...", and so on.
std::string_view summaryGapText(SummaryGap gap);

struct ChainSummary {
  std::optional<double> entropyRate;  // in bits a step
  std::optional<double> kemenyConstant;
  std::optional<bool> reversible;
  std::optional<double> largestViolation;  // of |pi(i) p(i,j) − pi(j) p(j,i)|
  std::optional<double> secondEigenvalueModulus;
  std::optional<double> spectralGap;
  std::optional<std::int64_t> mixingBoundLag;
  std::optional<SummaryGap> gap;  // nothing when every number is there
};

// For a chain of one class, stationary and passage as the analyses give
// them, epsilon the settling distance; a reducible chain gets none.
ChainSummary summariseChain(const SquareMatrix& chain, const ClassStructure& structure,
                            const std::vector<double>& stationary, const PassageTimes& passage, double epsilon);

}  // namespace lagcheck
