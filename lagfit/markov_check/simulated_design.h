// The stretches a bootstrap simulates: the data's own, or where the data
// are plentiful a design of the same shape and fewer transitions. The law
// of a likelihood-ratio statistic depends in the limit on the chain and on
// the design (which first states, what share of the transitions in which
// lengths of stretch), not on the number of transitions; once every cell a
// test informs expects many counts, a shorter design of the same shape
// gives the same law, and its simulations cost less in proportion.
//
// The shorter design of a divisor d: each stretch that still spans at
// least `longEnough` transitions at 1/d of its length is shortened to that
// (its transitions divided by d, rounded to the nearest), its first state
// kept; of the other stretches, in the order of first state and length,
// every d-th is kept whole (a systematic sample: the first states and the
// lengths keep their proportions). The divisor is the largest at which
//   - every informed cell of every test simulated still expects at least
//     `fewest` counts (its expected count in the data times the design's
//     share of the data's pairs at the test's lag),
//   - the excess of each simulated statistic over its degrees of freedom,
//     and of the sum a combined statistic takes, grows by at most a share
//     of its chi-square's standard deviation: a shorter reference makes
//     every expected count smaller and G larger by about sum 1 / (6e),
//   - and the design keeps at least `fewestTransitions`;
// where there is none, 1: the data's own.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "lagfit/estimation/block_counter.h"

namespace lagfit {

// A test whose simulated statistic is used, as the data have it: the
// smallest expected count of its cells, the sum of 1 / (6e) over them
// (G's excess over its degrees of freedom, to first order), its degrees of
// freedom, the lag of the pairs it counts (1 for the one-step counts, 2
// for the runs of three), and whether it is one of the tests a combined
// statistic sums.
struct SimulatedTest {
  double smallestExpected = 0.0;
  double expectedExcess = 0.0;
  std::int64_t degreesOfFreedom = 0;
  std::size_t lag = 1;
  bool summed = false;
};

struct ShorteningRule {
  bool shorten = true;
  double fewest = 100.0;
  // The excess the shortening adds to a statistic, at most this share of
  // the chi-square's standard deviation, sqrt(2 df).
  double largestAddedExcess = 0.05;
  std::uint64_t fewestTransitions = 10000;
};

// No stretch is long enough to be shortened.
inline constexpr std::uint64_t NEVER_SHORTENED = std::numeric_limits<std::uint64_t>::max();
// A shortened stretch keeps at least this many transitions.
inline constexpr std::uint64_t LEAST_SHORTENED_LENGTH = 1000;

// What a bootstrap's data sets are, beside their stretches.
struct SimulatedLength {
  std::uint64_t transitions = 0;      // of each simulated data set
  std::uint64_t dataTransitions = 0;  // of the data
  std::uint64_t divisor = 1;          // 1: the data's own stretches
  std::uint64_t longEnough = NEVER_SHORTENED;
  // Of the data's stretches: those shortened to 1/divisor of their length,
  // and the others, of which every divisor-th is kept whole.
  std::uint64_t shortenedStretches = 0;
  std::uint64_t sampledStretches = 0;
  std::uint64_t keptWhole = 0;  // of the sampled ones
  bool shortened() const { return divisor > 1; }
};

struct SimulatedDesign {
  StretchLengths stretches;
  SimulatedLength length;
};

// The design of divisor d (d >= 1) as described above.
SimulatedDesign designOfDivisor(const StretchLengths& data, std::uint64_t divisor, std::uint64_t longEnough);

// The design the rule chooses for these needs.
SimulatedDesign chooseSimulatedDesign(const StretchLengths& data, const std::vector<SimulatedTest>& tests,
                                      std::uint64_t longEnough, const ShorteningRule& rule);

// The pairs k apart that the stretches hold.
std::uint64_t pairsAtLag(const StretchLengths& stretches, std::size_t k);

// The shortest length, in transitions, at which a shortened stretch still
// forgets where it began: 100 times the steps after which the rows of the
// matrix's power (those of the states in `rows`) lie within 1% of each
// other in total variation, and at least LEAST_SHORTENED_LENGTH;
// NEVER_SHORTENED where they do not come together within 2^30 steps (a
// periodic chain, or several closed classes).
std::uint64_t stretchesLongEnough(const std::vector<double>& matrix, std::size_t states, const std::vector<bool>& rows);

}  // namespace lagfit
