// The divisor is sought from above: the largest that the smallest expected
// counts and the excesses allow at a share of exactly 1/d, then, while the
// design it gives falls short (its pairs at a lag are a little fewer than
// 1/d of the data's, its sample of whole stretches is, or a stretch too
// short to be shortened is sampled away), smaller in proportion to the
// shortfall, and at most halved each time. Everything
// is in whole numbers but the shares, so the design is the same on every
// system.
#include "lagfit/markov_check/simulated_design.h"

#include <algorithm>
#include <cmath>

namespace lagfit {

namespace {

// The most shortening sought, far beyond any data.
constexpr double LARGEST_DIVISOR = 1e12;
// A stretch forgets where it began after this many times the steps in
// which the rows come together.
constexpr std::uint64_t FORGETTING_SHARE = 100;
constexpr double ROWS_TOGETHER = 0.01;  // in total variation
constexpr unsigned MOST_SQUARINGS = 30;

std::uint64_t transitionsOf(const StretchLengths& stretches) {
  std::uint64_t transitions = 0;
  for (const auto& [stretch, times] : stretches) transitions += (stretch.second - 1) * times;
  return transitions;
}

// The rows of `power` marked in `rows`, against the first of them.
bool rowsTogether(const std::vector<double>& power, std::size_t states, const std::vector<bool>& rows) {
  std::size_t first = states;
  for (std::size_t row = 0; row < states; ++row) {
    if (!rows[row]) continue;
    if (first == states) {
      first = row;
      continue;
    }
    double distance = 0.0;
    for (std::size_t to = 0; to < states; ++to) {
      distance += std::fabs(power[row * states + to] - power[first * states + to]);
    }
    if (0.5 * distance > ROWS_TOGETHER) return false;
  }
  return true;
}

double allowedExcess(std::int64_t degreesOfFreedom, const ShorteningRule& rule) {
  return rule.largestAddedExcess * std::sqrt(2.0 * static_cast<double>(degreesOfFreedom));
}

// With the excess a statistic may gain, and the excess it gains at a
// divisor whose design holds `share` of the data's pairs, the factor on
// the divisor that would just keep it: the gain grows as 1 / share - 1,
// about as the divisor less 1.
double excessFactor(double allowed, double excess, double share, double divisor) {
  const double added = excess * (1.0 / share - 1.0);
  if (!(added > allowed)) return 1.0;
  return (1.0 + (divisor - 1.0) * allowed / added) / divisor;
}

// How well the design keeps the rule: 1 or more where it keeps every part
// of it, and below, about the factor by which the divisor must shrink for
// the part it keeps least.
double keptBy(const SimulatedDesign& design, const std::vector<SimulatedTest>& tests,
              const std::vector<std::uint64_t>& dataPairs, const ShorteningRule& rule) {
  const auto divisor = static_cast<double>(design.length.divisor);
  double kept = rule.fewestTransitions == 0
                    ? 1.0
                    : static_cast<double>(design.length.transitions) / static_cast<double>(rule.fewestTransitions);
  double summedExcess = 0.0;
  double summedAdded = 0.0;
  double summedFreedom = 0.0;
  for (std::size_t at = 0; at < tests.size(); ++at) {
    const SimulatedTest& test = tests[at];
    const std::uint64_t pairs = pairsAtLag(design.stretches, test.lag);
    if (pairs == 0 || dataPairs[at] == 0) return 0.0;
    const double share = static_cast<double>(pairs) / static_cast<double>(dataPairs[at]);
    kept = std::min(kept, test.smallestExpected * share / rule.fewest);
    kept =
        std::min(kept, excessFactor(allowedExcess(test.degreesOfFreedom, rule), test.expectedExcess, share, divisor));
    if (!test.summed) continue;
    summedExcess += test.expectedExcess;
    summedAdded += test.expectedExcess * (1.0 / share - 1.0);
    summedFreedom += static_cast<double>(test.degreesOfFreedom);
  }
  if (summedAdded > 0.0) {
    const double allowed = rule.largestAddedExcess * std::sqrt(2.0 * summedFreedom);
    // The summed gain over the summed excess is the share's 1 / share - 1.
    const double share = summedExcess / (summedExcess + summedAdded);
    kept = std::min(kept, excessFactor(allowed, summedExcess, share, divisor));
  }
  return kept;
}

void square(const std::vector<double>& power, std::vector<double>& product, std::size_t states) {
  for (std::size_t row = 0; row < states; ++row) {
    for (std::size_t column = 0; column < states; ++column) {
      double sum = 0.0;
      for (std::size_t k = 0; k < states; ++k) sum += power[row * states + k] * power[k * states + column];
      product[row * states + column] = sum;
    }
  }
}

}  // namespace

std::uint64_t pairsAtLag(const StretchLengths& stretches, std::size_t k) {
  std::uint64_t pairs = 0;
  for (const auto& [stretch, times] : stretches) {
    if (stretch.second > k) pairs += (stretch.second - k) * times;
  }
  return pairs;
}

SimulatedDesign designOfDivisor(const StretchLengths& data, std::uint64_t divisor, std::uint64_t longEnough) {
  SimulatedDesign design;
  SimulatedLength& length = design.length;
  length.divisor = std::max<std::uint64_t>(1, divisor);
  length.longEnough = longEnough;
  length.dataTransitions = transitionsOf(data);
  if (length.divisor == 1) {
    design.stretches = data;
    length.transitions = length.dataTransitions;
    return design;
  }
  const std::uint64_t half = length.divisor / 2;
  std::uint64_t sampledBefore = 0;
  for (const auto& [stretch, times] : data) {
    const std::uint64_t steps = stretch.second - 1;
    const std::uint64_t shorter = steps / length.divisor + (steps % length.divisor >= length.divisor - half ? 1 : 0);
    if (shorter >= longEnough) {
      design.stretches[{stretch.first, shorter + 1}] += times;
      length.shortenedStretches += times;
      length.transitions += shorter * times;
      continue;
    }
    // Stretch t of the sampled ones (from 0) is kept where (t + 1 + half)
    // is a multiple of the divisor.
    const std::uint64_t kept =
        (sampledBefore + times + half) / length.divisor - (sampledBefore + half) / length.divisor;
    sampledBefore += times;
    length.sampledStretches += times;
    if (kept == 0) continue;
    design.stretches[stretch] += kept;
    length.keptWhole += kept;
    length.transitions += steps * kept;
  }
  return design;
}

SimulatedDesign chooseSimulatedDesign(const StretchLengths& data, const std::vector<SimulatedTest>& tests,
                                      std::uint64_t longEnough, const ShorteningRule& rule) {
  SimulatedDesign own = designOfDivisor(data, 1, longEnough);
  if (!rule.shorten || tests.empty()) return own;
  std::vector<std::uint64_t> dataPairs;
  dataPairs.reserve(tests.size());
  for (const SimulatedTest& test : tests) dataPairs.push_back(pairsAtLag(data, test.lag));
  double most = rule.fewestTransitions == 0
                    ? LARGEST_DIVISOR
                    : static_cast<double>(own.length.transitions) / static_cast<double>(rule.fewestTransitions);
  double summedExcess = 0.0;
  double summedFreedom = 0.0;
  for (const SimulatedTest& test : tests) {
    most = std::min(most, test.smallestExpected / rule.fewest);
    most = std::min(most, 1.0 + allowedExcess(test.degreesOfFreedom, rule) / test.expectedExcess);
    if (!test.summed) continue;
    summedExcess += test.expectedExcess;
    summedFreedom += static_cast<double>(test.degreesOfFreedom);
  }
  if (summedExcess > 0.0)
    most = std::min(most, 1.0 + rule.largestAddedExcess * std::sqrt(2.0 * summedFreedom) / summedExcess);
  if (!(most >= 2.0)) return own;
  auto divisor = static_cast<std::uint64_t>(std::min(most, LARGEST_DIVISOR));
  while (divisor >= 2) {
    SimulatedDesign design = designOfDivisor(data, divisor, longEnough);
    const double kept = keptBy(design, tests, dataPairs, rule);
    if (kept >= 1.0) return design;
    const double proposed = std::floor(static_cast<double>(divisor) * std::max(kept, 0.5));
    divisor = std::min(divisor - 1, static_cast<std::uint64_t>(proposed));
  }
  return own;
}

std::uint64_t stretchesLongEnough(const std::vector<double>& matrix, std::size_t states,
                                  const std::vector<bool>& rows) {
  std::vector<double> power = matrix;
  std::vector<double> product(matrix.size());
  std::uint64_t steps = 1;
  for (unsigned squarings = 0; squarings <= MOST_SQUARINGS; ++squarings) {
    if (rowsTogether(power, states, rows)) return std::max(LEAST_SHORTENED_LENGTH, FORGETTING_SHARE * steps);
    square(power, product, states);
    power.swap(product);
    steps *= 2;
  }
  return NEVER_SHORTENED;
}

}  // namespace lagfit
