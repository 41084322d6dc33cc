// The work of the Markov check grows linearly in the lags it tests: for
// lags 2 to K it forms K - 1 matrix products for the fit and K - 1 for
// each simulated data set, P^k from P^(k-1) once per lag; and a small data
// set's bootstrap starts no threads.
#include <gtest/gtest.h>

#include <vector>

#include "lagfit/markov_check/calibration_testing.h"
#include "lagfit/markov_check/matrix_products_testing.h"
#include "tests/support/fake_platform.h"

namespace lagfit {
namespace {

CalibrationDesign twoStates(std::size_t length) {
  CalibrationDesign design;
  design.matrix = {0.7, 0.3, 0.4, 0.6};
  design.states = 2;
  design.length = length;
  design.seed = 3;
  return design;
}

TEST(CheckCost, EachPowerIsFormedOncePerLagForTheFitAndForEachSimulatedDataSet) {
  CalibrationDesign design = twoStates(3000);
  design.settings.lastLag = 60;
  const Tallies tallies = drawCalibrationData(design, 0);
  const std::vector<double> fitted = estimateProbabilities(tallies.counts, 2, design.settings.estimation);
  for (const std::size_t lastLag : {2U, 10U, 60U}) {
    CheckSettings settings;
    settings.lastLag = lastLag;
    settings.bootstrap = BootstrapMode::FIXED;
    settings.simulations = 7;
    settings.threads = 2;
    const std::uint64_t before = matrixProductsFormed();
    const MarkovCheck check = checkMarkov(tallies, 2, fitted, settings);
    ASSERT_EQ(check.lags.size(), lastLag - 1);
    ASSERT_TRUE(check.lags.back().bootstrap.value.has_value());
    EXPECT_EQ(matrixProductsFormed() - before, (lastLag - 1) * (1 + settings.simulations)) << lastLag;
  }
}

TEST(CheckCost, ASmallDataSetsBootstrapStartsNoThreads) {
  CalibrationDesign design = twoStates(400);
  const Tallies tallies = drawCalibrationData(design, 0);
  const std::vector<double> fitted = estimateProbabilities(tallies.counts, 2, design.settings.estimation);
  CheckSettings settings;
  settings.bootstrap = BootstrapMode::FIXED;
  settings.simulations = 19;
  settings.threads = 8;
  testsupport::FakePlatform platform;
  const MarkovCheck check = checkMarkov(tallies, 2, fitted, settings);
  EXPECT_EQ(check.chainSimulations, 19U);
  EXPECT_EQ(platform.threadsStarted, 0);
}

}  // namespace
}  // namespace lagfit
