// The calibration table of lagfit's Markov check, for lagfit(1): 1,000
// data sets (or the number given) of each design drawn under the null
// hypothesis of the tests, checked as lagfit checks its data, by default
// (--bootstrap auto) and with 199 simulations for every test; for each
// test and each p-value shown, the share of data sets in which it is at
// most 1%, 5% and 10%. A calibrated p-value rejects about that share.
// Where the check shortens the simulated data sets (plentiful data), the
// same data sets once more by default with simulated data sets of the
// data's own length ("own length"). Then why the shortened data sets keep
// 100 expected counts a cell (the rejections with fewer), why no bootstrap
// p is shown below 4 counts a cell (the same with that floor taken away),
// and the power: the share of second-order data sets that each test, and
// the verdict, rejects at 5%.
//
// Usage: lagfit_calibration_table [data sets [part...]]   (default 1000)
//   parts: plentiful sparse shortened bound floor power (default: all)
// The data sets are shared out over the processors (at most
// LAGFIT_CALIBRATION_WORKERS of them where that is set); the table is the
// same on any number of them.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lagfit/estimation/worker_count.h"
#include "lagfit/markov_check/calibration_testing.h"

namespace {

using lagfit::CalibrationDesign;
using lagfit::CalibrationResult;
using lagfit::Rejections;

// Ten independent states of the frequencies 1 to 10 over 55.
std::vector<double> tenIndependent() {
  std::vector<double> matrix(100);
  for (std::size_t at = 0; at < 100; ++at) matrix[at] = static_cast<double>(at % 10 + 1) / 55.0;
  return matrix;
}

std::size_t workers() {
  std::size_t count = lagfit::workerCount();
  if (const char* most = std::getenv("LAGFIT_CALIBRATION_WORKERS")) {
    const auto limit = static_cast<std::size_t>(std::strtoul(most, nullptr, 10));
    if (limit > 0 && limit < count) count = limit;
  }
  return count;
}

struct Design {
  std::string name;
  CalibrationDesign design;
  bool independenceIsNull;
};

Design design(const std::string& name, const std::vector<double>& matrix, std::size_t states, std::size_t sequences,
              std::size_t length, std::uint64_t seed, bool independenceIsNull) {
  Design d{name, {}, independenceIsNull};
  d.design.matrix = matrix;
  d.design.states = states;
  d.design.sequences = sequences;
  d.design.length = length;
  d.design.seed = seed;
  d.design.settings.lastLag = 3;
  d.design.workers = workers();
  return d;
}

const char* const TEST_NAMES[] = {"lag 2", "lag 3", "order", "independence", "combined"};

std::string percent(std::size_t count, std::size_t of) {
  char text[16];
  std::snprintf(text, sizeof text, "%6.1f", 100.0 * static_cast<double>(count) / static_cast<double>(of));
  return text;
}

// The three levels of a p-value, and where it was not shown in every data
// set, in how many it was; blanks where it was shown in none.
std::string levels(const Rejections& r, std::size_t dataSets) {
  if (r.shown == 0) return std::string(18, ' ') + "      ";
  std::string text = percent(r.atLevel[0], r.shown) + percent(r.atLevel[1], r.shown) + percent(r.atLevel[2], r.shown);
  char shown[16] = "";
  if (r.shown < dataSets) std::snprintf(shown, sizeof shown, " (%zu)", r.shown);
  return text + shown + std::string(6 - std::string(shown).size(), ' ');
}

// A row without the blanks at its end.
void printRow(const std::string& test, const char* reference, const std::string& byDefault,
              const std::string& everyTest) {
  char start[64];
  std::snprintf(start, sizeof start, "  %-13s %-10s ", test.c_str(), reference);
  std::string row = start + byDefault + " " + everyTest;
  row.erase(row.find_last_not_of(' ') + 1);
  std::printf("%s\n", row.c_str());
}

// The simulated data sets' length against the data's, over the data sets
// whose chain's bootstrap ran.
void printLength(const CalibrationResult& result) {
  if (result.chainBootstraps == 0) return;
  if (result.shortened == 0) {
    std::printf("  simulated data sets of the data's own length\n");
    return;
  }
  std::printf("  simulated data sets shortened in %zu of %zu, to 1/%.1f of the data's\n", result.shortened,
              result.chainBootstraps,
              static_cast<double>(result.dataTransitions) / static_cast<double>(result.simulatedTransitions));
}

void calibrate(Design d, std::size_t dataSets) {
  d.design.dataSets = dataSets;
  std::printf("%s\n", d.name.c_str());
  CalibrationDesign everyTest = d.design;
  everyTest.settings.bootstrap = lagfit::BootstrapMode::FIXED;
  everyTest.settings.simulations = 199;
  const CalibrationResult byDefault = lagfit::measureCalibration(d.design);
  const CalibrationResult fixed = lagfit::measureCalibration(everyTest);
  CalibrationResult ownLength;
  if (byDefault.shortened > 0) {
    CalibrationDesign own = d.design;
    own.settings.shortening.shorten = false;
    ownLength = lagfit::measureCalibration(own);
  }
  for (std::size_t test = 0; test < 5; ++test) {
    const std::string name = std::string(TEST_NAMES[test]) + (test == 3 && !d.independenceIsNull ? "*" : "");
    const Rejections none;
    if (byDefault.chiSquare[test].shown > 0) {
      printRow(name, "chi-square", levels(byDefault.chiSquare[test], dataSets), levels(none, dataSets));
    }
    if (byDefault.bootstrap[test].shown > 0 || fixed.bootstrap[test].shown > 0) {
      printRow(name, "bootstrap", levels(byDefault.bootstrap[test], dataSets), levels(fixed.bootstrap[test], dataSets));
    }
    if (byDefault.shortened > 0 && ownLength.bootstrap[test].shown > 0) {
      printRow(name, "own length", levels(ownLength.bootstrap[test], dataSets), levels(none, dataSets));
    }
  }
  std::printf("  simulations of the chain's bootstrap by default: %.1f a data set\n",
              static_cast<double>(byDefault.simulations) / static_cast<double>(dataSets));
  printLength(byDefault);
  std::printf("\n");
}

double perCell(const lagfit::CellCounts& counts) {
  return static_cast<double>(counts.counted) / static_cast<double>(counts.cells);
}

// The shortened bootstrap with a smaller bound on the expected counts or a
// larger share of added excess, and no least number of transitions: the
// rejections at 5% of each test the default run simulates, and the
// simulated data sets' length.
void boundRow(Design d, double fewest, double addedExcess, std::size_t dataSets) {
  d.design.dataSets = dataSets;
  d.design.settings.shortening.fewest = fewest;
  d.design.settings.shortening.largestAddedExcess = addedExcess;
  d.design.settings.shortening.fewestTransitions = 0;
  const CalibrationResult result = lagfit::measureCalibration(d.design);
  std::printf("  %-30s %5.0f %6.2f", d.name.c_str(), fewest, addedExcess);
  for (const std::size_t test : {0U, 1U, 4U}) {
    const Rejections& boot = result.bootstrap[test];
    std::printf(" %s", boot.shown > 0 ? percent(boot.atLevel[1], boot.shown).c_str() : "     -");
  }
  std::printf(" %9.0f\n", result.simulatedTransitions == 0 ? 0.0
                                                           : static_cast<double>(result.simulatedTransitions) /
                                                                 static_cast<double>(result.chainBootstraps));
}

// The bootstrap with no floor, on ever sparser data: sequences of 10 of
// the 3-state chain; the mean counts a cell of lag 2 and of the order
// test, and their rejections at 5%.
void floorRow(std::size_t sequences, std::size_t dataSets) {
  Design d = design("", lagfit::threeStateChain(), 3, sequences, 10, 40 + sequences, false);
  d.design.dataSets = dataSets;
  d.design.settings.fewestCountsPerCell = 0;
  const CalibrationResult result = lagfit::measureCalibration(d.design);
  std::printf("  %3zu x 10  %10.1f %s  %10.1f %s\n", sequences, perCell(result.cellCounts[0]),
              percent(result.bootstrap[0].atLevel[1], result.bootstrap[0].shown).c_str(), perCell(result.cellCounts[2]),
              percent(result.bootstrap[2].atLevel[1], result.bootstrap[2].shown).c_str());
}

std::string powerCells(const CalibrationResult& result, std::size_t dataSets) {
  std::string text;
  for (const std::size_t test : {0U, 1U, 2U, 4U}) {
    const Rejections& chi = result.chiSquare[test];
    const Rejections& boot = result.bootstrap[test];
    const Rejections& shown = boot.shown > 0 ? boot : chi;
    text += " " + (shown.shown > 0 ? percent(shown.atLevel[1], shown.shown) : std::string("     -"));
  }
  return text + "  " + percent(result.verdict.atLevel[1], dataSets);
}

// With the verdict of simulated data sets of the data's own length beside
// it where the default shortened them.
void power(Design d, double backTwoSteps, std::size_t dataSets) {
  d.design.dataSets = dataSets;
  d.design.backTwoSteps = backTwoSteps;
  const CalibrationResult result = lagfit::measureCalibration(d.design);
  std::string own;
  if (result.shortened > 0) {
    CalibrationDesign whole = d.design;
    whole.settings.shortening.shorten = false;
    own = " " + percent(lagfit::measureCalibration(whole).verdict.atLevel[1], dataSets);
  }
  std::printf("  %-34s%s%s\n", d.name.c_str(), powerCells(result, dataSets).c_str(), own.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t dataSets = argc > 1 ? static_cast<std::size_t>(std::strtoul(argv[1], nullptr, 10)) : 1000;
  std::set<std::string> parts;
  for (int at = 2; at < argc; ++at) parts.insert(argv[at]);
  const auto wanted = [&](const char* part) { return parts.empty() || parts.count(part) > 0; };
  if (wanted("plentiful") || wanted("sparse") || wanted("shortened")) {
    std::printf("Rejections at 1%%, 5%% and 10%%, in %% of the data sets in which each\n");
    std::printf("p-value is shown (in how many, where not in all); %zu data sets a design\n", dataSets);
    std::printf("(* not its null, the chain having memory: its power; own length: the\n");
    std::printf("bootstrap by default with simulated data sets as long as the data)\n\n");
    std::printf("  %-13s %-10s %-24s %s\n", "test", "p-value", "     by default", "     --bootstrap 199");
    std::printf("  %-24s %6s%6s%6s%6s %6s%6s%6s\n\n", "", "1%", "5%", "10%", "", "1%", "5%", "10%");
  }
  if (wanted("plentiful")) {
    calibrate(design("3-state chain, 1 sequence of 20,000", lagfit::threeStateChain(), 3, 1, 20000, 101, false),
              dataSets);
    calibrate(
        design("3 independent states, 1 sequence of 20,000", lagfit::threeIndependentStates(), 3, 1, 20000, 102, true),
        dataSets);
    calibrate(design("10-state chain, 1 sequence of 20,000", lagfit::tenStateChain(), 10, 1, 20000, 103, false),
              dataSets);
    calibrate(design("10 independent states, 1 sequence of 20,000", tenIndependent(), 10, 1, 20000, 104, true),
              dataSets);
  }
  if (wanted("sparse")) {
    calibrate(design("3-state chain, sparse: 4 sequences of 50", lagfit::threeStateChain(), 3, 4, 50, 105, false),
              dataSets);
    calibrate(design("3 independent states, sparse: 4 sequences of 50", lagfit::threeIndependentStates(), 3, 4, 50, 106,
                     true),
              dataSets);
    calibrate(design("10-state chain, sparse: 20 sequences of 50", lagfit::tenStateChain(), 10, 20, 50, 107, false),
              dataSets);
  }
  if (wanted("shortened")) {
    calibrate(design("3-state chain, 1 sequence of 1,000,000", lagfit::threeStateChain(), 3, 1, 1000000, 121, false),
              dataSets);
    calibrate(design("3 independent states, 1 sequence of 1,000,000", lagfit::threeIndependentStates(), 3, 1, 1000000,
                     122, true),
              dataSets);
    calibrate(design("10-state chain, 1 sequence of 1,000,000", lagfit::tenStateChain(), 10, 1, 1000000, 123, false),
              dataSets);
    calibrate(design("3-state chain, 1,000 sequences of 1,000", lagfit::threeStateChain(), 3, 1000, 1000, 124, false),
              dataSets);
    calibrate(design("10-state chain, 1,000 sequences of 1,000", lagfit::tenStateChain(), 10, 1000, 1000, 125, false),
              dataSets);
  }

  if (wanted("bound")) {
    std::printf("The bounds: rejections at 5%% by the bootstrap by default, with simulated\n");
    std::printf("data sets shortened until the smallest expected count of a cell falls to\n");
    std::printf("e, or the excess a statistic gains reaches the share s of sqrt(2 df)\n");
    std::printf("(without the least length of 10,000 transitions)\n");
    std::printf("  %-30s %5s %6s %6s %6s %6s %9s\n", "design", "e", "s", "lag 2", "lag 3", "comb.", "simulated");
    const std::pair<double, double> bounds[] = {{100.0, 0.05}, {25.0, 0.05}, {5.0, 0.05}, {5.0, 0.25}, {1.0, 1.0}};
    for (const auto& [fewest, excess] : bounds) {
      boundRow(design("3-state chain, 1 x 1,000,000", lagfit::threeStateChain(), 3, 1, 1000000, 131, false), fewest,
               excess, dataSets);
    }
    for (const auto& [fewest, excess] : bounds) {
      boundRow(design("10-state chain, 1 x 1,000,000", lagfit::tenStateChain(), 10, 1, 1000000, 132, false), fewest,
               excess, dataSets);
    }
    std::printf("\n");
  }

  if (wanted("floor")) {
    std::printf("Without the floor of 4 counts a cell: the bootstrap's rejections at 5%%\n");
    std::printf("on a 3-state chain\n");
    std::printf("  %-9s %10s %6s  %10s %6s\n", "sequences", "lag 2/cell", "lag 2", "order/cell", "order");
    for (const std::size_t sequences : {1U, 2U, 3U, 5U, 7U, 14U, 27U}) floorRow(sequences, dataSets);
    std::printf("\n");
  }

  if (wanted("power")) {
    std::printf("Power: rejections at 5%% of second-order data, by each test's p-value;\n");
    std::printf("b: the probability that a step goes back to the state two steps before;\n");
    std::printf("own: the verdict with simulated data sets as long as the data\n");
    std::printf("  %-34s %6s %6s %6s %6s %7s %6s\n", "design", "lag 2", "lag 3", "order", "comb.", "verdict", "own");
    power(design("2 states, uniform, b = 0.8, 4 x 50", {0.5, 0.5, 0.5, 0.5}, 2, 4, 50, 108, false), 0.8, dataSets);
    power(design("3-state, b = 0.2, 1 x 2,000", lagfit::threeStateChain(), 3, 1, 2000, 109, false), 0.2, dataSets);
    power(design("3-state, b = 0.05, 1 x 2,000", lagfit::threeStateChain(), 3, 1, 2000, 110, false), 0.05, dataSets);
    power(design("10-state, b = 0.1, 1 x 20,000", lagfit::tenStateChain(), 10, 1, 20000, 111, false), 0.1, dataSets);
    power(design("10-state, b = 0.02, 1 x 20,000", lagfit::tenStateChain(), 10, 1, 20000, 112, false), 0.02, dataSets);
    power(design("3-state, b = 0.01, 1 x 1,000,000", lagfit::threeStateChain(), 3, 1, 1000000, 113, false), 0.01,
          dataSets);
    power(design("3-state, b = 0.002, 1 x 1,000,000", lagfit::threeStateChain(), 3, 1, 1000000, 114, false), 0.002,
          dataSets);
    power(design("10-state, b = 0.01, 1 x 1,000,000", lagfit::tenStateChain(), 10, 1, 1000000, 115, false), 0.01,
          dataSets);
    power(design("10-state, b = 0.003, 1 x 1,000,000", lagfit::tenStateChain(), 10, 1, 1000000, 116, false), 0.003,
          dataSets);
  }
  return 0;
}
