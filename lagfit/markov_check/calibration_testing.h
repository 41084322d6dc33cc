// The calibration of the Markov check's p-values, for its test and its
// benchmark: data sets drawn from a known first-order chain (or from
// independent draws, a chain whose rows are equal, or for the power from a
// second-order chain), each checked as a run checks its data, and for each
// test the number of data sets in which its p-value is shown and at most
// each level. Under the null hypothesis of a test, a calibrated p-value is
// at most a level in about that share of the data sets. The data sets may
// be shared out over workers, each checked on one thread; the result does
// not depend on their number.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lagfit/markov_check/markov_check.h"

namespace lagfit {

struct CalibrationDesign {
  std::vector<double> matrix;  // the true chain, row-major
  std::size_t states = 0;
  // A second-order chain: with this probability each step goes back to
  // the state two steps before, and otherwise follows the matrix.
  double backTwoSteps = 0.0;
  std::size_t sequences = 1;
  std::size_t length = 0;  // observations in each sequence
  std::size_t dataSets = 0;
  std::uint64_t seed = 1;
  CheckSettings settings;  // the check of each data set
  std::size_t workers = 1;
};

inline constexpr std::array<double, 3> CALIBRATION_LEVELS{0.01, 0.05, 0.10};

// One test's record: data sets in which a p-value was shown, and in which it
// was at most each level.
struct Rejections {
  std::size_t shown = 0;
  std::array<std::size_t, CALIBRATION_LEVELS.size()> atLevel{};
};

// A test's counts and informed cells, summed over the data sets where it
// can be run: their ratio is its mean count a cell.
struct CellCounts {
  std::uint64_t counted = 0;
  std::uint64_t cells = 0;
};

// The tests in order: lag 2 to the last lag, order, independence, combined;
// each with its chi-square and its bootstrap p-value.
struct CalibrationResult {
  std::vector<Rejections> chiSquare;
  std::vector<Rejections> bootstrap;
  // The data sets with a verdict, and those it rejects at its level
  // (atLevel[1], the 5% level).
  Rejections verdict;
  std::vector<CellCounts> cellCounts;  // by test, as the p-values
  std::size_t simulations = 0;         // of the chain's bootstrap, over all data sets
  // Of the data sets whose chain's bootstrap ran: their number, those whose
  // simulated data sets were shortened, and the transitions of the data
  // and of each one's simulated data sets, summed.
  std::size_t chainBootstraps = 0;
  std::size_t shortened = 0;
  std::uint64_t dataTransitions = 0;
  std::uint64_t simulatedTransitions = 0;
};

// The chains of the calibration's designs, row-major: three states
// (0.6 0.3 0.1 / 0.2 0.5 0.3 / 0.3 0.3 0.4), three independent states of
// the frequencies 0.5, 0.3 and 0.2, and ten states whose rows favour
// staying (6) and the two neighbours (3) over the others (1).
const std::vector<double>& threeStateChain();
const std::vector<double>& threeIndependentStates();
const std::vector<double>& tenStateChain();

CalibrationResult measureCalibration(const CalibrationDesign& design);

// Data set `index` of the design, counted as a run counts it.
Tallies drawCalibrationData(const CalibrationDesign& design, std::uint64_t index);

}  // namespace lagfit
