// Each number from the analyses' own results: the entropy from the chain
// and pi, in compensated sums, with log2 p split into the exponent of p,
// exact, and the logarithm of its mantissa, so that a chance that is a
// power of 2 has an exact logarithm; Kemeny's constant from the refined
// passage times, as the pi-weighted mean of sum_{j≠i} pi(j) m(i,j), each
// term 0 or more; the eigenvalues from eigenvalues.h, 1 removed once, and
// a modulus of exactly 1 for a periodic chain, whose eigenvalues include
// the roots of unity of its period.
#include "lagcheck/analysis/chain_summary.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "lagcheck/analysis/chain_summary_testing.h"
#include "lagcheck/analysis/compensated_arithmetic.h"
#include "lagcheck/analysis/eigenvalues.h"
#include "lagcheck/analysis/geometric_lags.h"

namespace lagcheck {
namespace {

constexpr double INVERSE_LN2 = 1.44269504088896338700;
constexpr double ROUNDING_PER_STEP = 8.0 * 0x1p-53;
constexpr double LONGEST_BOUND_LAG = 1e15;

double entropyRate(const SquareMatrix& chain, const std::vector<double>& stationary) {
  CompensatedSum rate;
  for (std::size_t i = 0; i < chain.order; ++i) {
    CompensatedSum row;
    for (std::size_t j = 0; j < chain.order; ++j) {
      const double p = chain(i, j);
      if (!(p > 0.0)) continue;
      int exponent = 0;
      double mantissa = std::frexp(p, &exponent);  // p = mantissa · 2^exponent, mantissa in [0.5, 1)
      if (mantissa < 0.70710678118654752440) {
        mantissa *= 2.0;
        --exponent;
      }
      row.addProduct(p, -static_cast<double>(exponent));
      if (mantissa != 1.0) row.addProduct(p, -naturalLog(mantissa) * INVERSE_LN2);
    }
    rate.addProduct(stationary[i], row.value());
  }
  return rate.value();
}

double kemenyConstant(const ClassPassageTimes& times, const std::vector<double>& stationary) {
  CompensatedSum constant;
  for (std::size_t k = 0; k < times.states.size(); ++k) {
    CompensatedSum fromK;
    for (std::size_t l = 0; l < times.states.size(); ++l) {
      if (l != k) fromK.addProduct(stationary[times.states[l]], times.meanFirstPassage[k][l]);
    }
    constant.addProduct(stationary[times.states[k]], fromK.value());
  }
  return constant.value();
}

// The largest |pi(i) p(i,j) − pi(j) p(j,i)|, each difference of the exact
// products rounded once.
double largestViolation(const SquareMatrix& chain, const std::vector<double>& stationary) {
  double largest = 0.0;
  for (std::size_t i = 0; i < chain.order; ++i) {
    for (std::size_t j = i + 1; j < chain.order; ++j) {
      const ExactPair forth = exactProduct(stationary[i], chain(i, j));
      const ExactPair back = exactProduct(stationary[j], chain(j, i));
      largest = std::max(largest, std::fabs((forth.high - back.high) + (forth.low - back.low)));
    }
  }
  return largest;
}

// The largest modulus of the eigenvalues other than the one nearest to 1.
std::optional<double> secondModulus(const SquareMatrix& chain) {
  const auto eigenvalues = eigenvaluesOf(chain);
  if (!eigenvalues) return std::nullopt;
  std::size_t perron = 0;
  for (std::size_t at = 1; at < eigenvalues->size(); ++at) {
    const auto distance = [](const Eigenvalue& e) { return Eigenvalue{e.real - 1.0, e.imaginary}.modulus(); };
    if (distance((*eigenvalues)[at]) < distance((*eigenvalues)[perron])) perron = at;
  }
  double largest = 0.0;
  for (std::size_t at = 0; at < eigenvalues->size(); ++at) {
    if (at != perron) largest = std::max(largest, (*eigenvalues)[at].modulus());
  }
  return std::min(largest, 1.0);
}

// The first lag L ≥ 1 at which lambda^L times the bound's factor is within
// epsilon; none where lambda is 1 within rounding, or the lag far beyond
// any table.
std::optional<std::int64_t> mixingBoundLag(double modulus, const std::vector<double>& stationary, double epsilon) {
  const double smallest = *std::min_element(stationary.begin(), stationary.end());
  double spread = 0.0;
  for (double pi : stationary) spread = std::max(spread, std::sqrt(pi * (1.0 - pi)));
  const double factor = spread * std::sqrt((1.0 - smallest) / smallest);
  if (modulus == 0.0 || factor <= epsilon) return 1;
  const double estimate = std::ceil(naturalLog(epsilon / factor) / naturalLog(modulus));
  if (!(estimate <= LONGEST_BOUND_LAG)) return std::nullopt;
  return firstLagWhere(estimate, [&](std::int64_t lag) { return factor * powerOf(modulus, lag) <= epsilon; });
}

}  // namespace

std::string_view summaryGapText(SummaryGap gap) {
  switch (gap) {
    case SummaryGap::REDUCIBLE:
      return "the chain is reducible; they are defined for an irreducible chain";
    case SummaryGap::PERIODIC:
      return "the chain is periodic: its powers keep cycling and never settle";
    case SummaryGap::NOT_REVERSIBLE:
      return "the chain is not reversible: its eigenvalues give the rate at which the powers approach their "
             "limit, but bound no lag";
    case SummaryGap::NO_SPECTRAL_GAP:
      return "the spectral gap is 0 within rounding: the bound gives no lag";
    case SummaryGap::NO_EIGENVALUES:
      break;
  }
  return "the eigenvalues were not found";
}

bool satisfiesDetailedBalance(const SquareMatrix& chain) {
  const std::size_t order = chain.order;
  std::vector<double> weight(order, 0.0);
  std::vector<std::size_t> depth(order, std::numeric_limits<std::size_t>::max());
  weight[0] = 1.0;
  depth[0] = 0;
  std::deque<std::size_t> queue{0};
  while (!queue.empty()) {
    const std::size_t from = queue.front();
    queue.pop_front();
    for (std::size_t to = 0; to < order; ++to) {
      if ((chain(from, to) > 0.0) != (chain(to, from) > 0.0)) return false;
      if (chain(from, to) > 0.0 && depth[to] == std::numeric_limits<std::size_t>::max()) {
        weight[to] = weight[from] * chain(from, to) / chain(to, from);
        depth[to] = depth[from] + 1;
        queue.push_back(to);
      }
    }
  }
  for (std::size_t i = 0; i < order; ++i) {
    for (std::size_t j = i + 1; j < order; ++j) {
      if (!(chain(i, j) > 0.0)) continue;
      const double forth = weight[i] * chain(i, j);
      const double back = weight[j] * chain(j, i);
      const double allowed = ROUNDING_PER_STEP * static_cast<double>(depth[i] + depth[j] + 2) * std::max(forth, back);
      if (!(std::fabs(forth - back) <= allowed)) return false;
    }
  }
  return true;
}

ChainSummary summariseChain(const SquareMatrix& chain, const ClassStructure& structure,
                            const std::vector<double>& stationary, const PassageTimes& passage, double epsilon) {
  ChainSummary summary;
  if (!structure.irreducible()) {
    summary.gap = SummaryGap::REDUCIBLE;
    return summary;
  }
  summary.entropyRate = entropyRate(chain, stationary);
  summary.kemenyConstant = kemenyConstant(passage.classes.front(), stationary);
  summary.reversible = satisfiesDetailedBalance(chain);
  summary.largestViolation = largestViolation(chain, stationary);
  const bool periodic = structure.classes.front().period > 1;
  summary.secondEigenvalueModulus = periodic ? std::optional<double>(1.0) : secondModulus(chain);
  if (!summary.secondEigenvalueModulus) {
    summary.gap = SummaryGap::NO_EIGENVALUES;
    return summary;
  }
  summary.spectralGap = 1.0 - *summary.secondEigenvalueModulus;
  if (periodic) {
    summary.gap = SummaryGap::PERIODIC;
  } else if (!*summary.reversible) {
    summary.gap = SummaryGap::NOT_REVERSIBLE;
  } else {
    summary.mixingBoundLag = mixingBoundLag(*summary.secondEigenvalueModulus, stationary, epsilon);
    if (!summary.mixingBoundLag) summary.gap = SummaryGap::NO_SPECTRAL_GAP;
  }
  return summary;
}

}  // namespace lagcheck
