// The statistic of the data and of each simulated data set come from one
// function over the groups' tables. A simulated data set draws the groups
// one after another into one counter, so that each group's counts are the
// difference of the counts after it and before it.
#include "lagfit/homogeneity/homogeneity_test.h"

#include <algorithm>
#include <memory>

#include "lagfit/markov_check/ordered_simulations.h"
#include "lagfit/markov_check/p_value_rules.h"
#include "lagfit/markov_check/simulation.h"
#include "lagfit/markov_check/simulation_counter.h"
#include "numeric/random_numbers.h"

namespace lagfit {

namespace {

// A group's table is a flat block of CELLS counts whose rows stay MAX_STATES apart however few
// states are in use: the count of group g from state i to state j sits at g * CELLS + i *
// MAX_STATES + j. tablesOf, rowCells and runBootstrap must all keep to this layout.
constexpr std::size_t CELLS = MAX_STATES * MAX_STATES;

// Simulation r of the homogeneity test draws from this stream plus r, far
// from those of the Markov check (r, and 2^32 + r).
constexpr std::uint64_t HOMOGENEITY_STREAMS = std::uint64_t{1} << 33U;

// A data set shorter than this is simulated on one thread.
constexpr std::uint64_t STEPS_WORTH_A_THREAD = std::uint64_t{1} << 15U;

// The informed cells of row `from`: for each group that leaves it and each
// state it is left to, the group's count and its expected count under the
// common row; and the row's degrees of freedom.
std::int64_t rowCells(const std::vector<std::uint64_t>& tables, std::size_t groups, std::size_t states,
                      std::size_t from, std::vector<ObservedExpected>& cells, std::vector<std::size_t>* cellGroups) {
  // The margins of this row over the groups: entered sums each target state, left sums each group,
  // and total sums both ways.
  std::vector<std::uint64_t> entered(states, 0);
  std::vector<std::uint64_t> left(groups, 0);
  std::uint64_t total = 0;
  for (std::size_t group = 0; group < groups; ++group) {
    const std::uint64_t* const row = tables.data() + group * CELLS + from * MAX_STATES;
    for (std::size_t to = 0; to < states; ++to) {
      entered[to] += row[to];
      left[group] += row[to];
      total += row[to];
    }
  }
  if (total == 0) return 0;
  const auto leaving = static_cast<std::int64_t>(std::count_if(left.begin(), left.end(), [](auto n) { return n > 0; }));
  const auto reached =
      static_cast<std::int64_t>(std::count_if(entered.begin(), entered.end(), [](auto n) { return n > 0; }));
  // A row left in one group, or to one state, informs no cell: its counts
  // are their own expectation.
  if (leaving < 2 || reached < 2) return 0;
  for (std::size_t group = 0; group < groups; ++group) {
    // Groups that never leave the state, and below states never reached from it, would have an
    // expected count of 0. A zero count that passes both checks stays in, because its expected
    // count is positive.
    if (left[group] == 0) continue;
    const std::uint64_t* const row = tables.data() + group * CELLS + from * MAX_STATES;
    for (std::size_t to = 0; to < states; ++to) {
      if (entered[to] == 0) continue;
      // With groups leaving 30 and 10 times and two states entered 20 times each, the total is 40
      // and the expected counts are 15 and 15 for the first group, 5 and 5 for the second.
      cells.push_back(
          {row[to], static_cast<double>(left[group]) * static_cast<double>(entered[to]) / static_cast<double>(total)});
      // Kept parallel to cells, one group index for each cell, so that rowsThatDiffer can split a
      // row by group.
      if (cellGroups != nullptr) cellGroups->push_back(group);
    }
  }
  // Only groups and states that occur in this row count: three groups leaving to four states give
  // 2 * 3 = 6.
  return (leaving - 1) * (reached - 1);
}

std::vector<std::uint64_t> tablesOf(const std::vector<GroupTally>& groups) {
  std::vector<std::uint64_t> tables;
  tables.reserve(groups.size() * CELLS);
  for (const GroupTally& group : groups) tables.insert(tables.end(), group.pairs.begin(), group.pairs.end());
  return tables;
}

std::string untestableReason(const LikelihoodRatio& ratio, const std::vector<std::uint64_t>& transitions) {
  if (std::count_if(transitions.begin(), transitions.end(), [](auto n) { return n > 0; }) < 2) {
    return "fewer than two groups have a transition";
  }
  if (ratio.cells == 0) return "no state is left in two groups";
  return "no state is left in two groups to two states (0 degrees of freedom)";
}

// Tests each row alone, with the same cells that homogeneityRatio pools, and names for each row
// kept the group that adds most to its statistic.
std::vector<RowDifference> rowsThatDiffer(const std::vector<std::uint64_t>& tables, std::size_t groups,
                                          std::size_t states) {
  std::vector<RowDifference> rows;
  for (std::size_t from = 0; from < states; ++from) {
    std::vector<ObservedExpected> cells;
    std::vector<std::size_t> cellGroups;
    const std::int64_t freedom = rowCells(tables, groups, states, from, cells, &cellGroups);
    if (freedom <= 0) continue;
    const LikelihoodRatio row = likelihoodRatioOf(cells, freedom);
    // A chi-square variable averages its degrees of freedom, so a row is kept only above that: 9.0
    // on 4 stays, 5.2 on 6 goes.
    if (row.statistic <= static_cast<double>(freedom)) continue;
    RowDifference difference{from, row.statistic, freedom, 0};
    // Within a row, a group's observed and expected counts have the same sum, so its share of the
    // likelihood ratio is not negative. Starting below 0 lets a share of 0 still name a group; on
    // a tie the earlier group stays.
    double largest = -1.0;
    for (std::size_t group = 0; group < groups; ++group) {
      std::vector<ObservedExpected> own;
      for (std::size_t at = 0; at < cells.size(); ++at) {
        if (cellGroups[at] == group) own.push_back(cells[at]);
      }
      if (own.empty()) continue;
      const double part = likelihoodRatioOf(own, 0).statistic;
      if (part > largest) {
        largest = part;
        difference.mostIn = group;
      }
    }
    rows.push_back(difference);
  }
  // Ordered by the excess over the degrees of freedom, so 18 on 4 comes before 30 on 20; equal
  // rows stay in state order. The sort has to precede the cut, which drops the smallest excesses.
  std::stable_sort(rows.begin(), rows.end(), [](const RowDifference& a, const RowDifference& b) {
    return a.statistic - static_cast<double>(a.degreesOfFreedom) >
           b.statistic - static_cast<double>(b.degreesOfFreedom);
  });
  if (rows.size() > ROWS_THAT_DIFFER_SHOWN) rows.resize(ROWS_THAT_DIFFER_SHOWN);
  return rows;
}

void runBootstrap(HomogeneityTest& result, const std::vector<GroupTally>& groups, std::size_t states,
                  const std::vector<double>& matrix, const CheckSettings& settings) {
  std::vector<SequentialPValue> pValues{pValueFor(result.test.ratio.statistic, settings)};
  const TransitionSampler sampler(matrix, states);
  // One data set covers the stretches of all groups, so their steps are summed: 32767 steps run on
  // one worker, 32768 on as many as the settings give.
  std::uint64_t steps = 0;
  for (const GroupTally& group : groups) steps += simulatedSteps(group.stretches);
  const std::size_t workers = steps < STEPS_WORTH_A_THREAD ? 1 : std::max<std::size_t>(1, settings.threads);
  SimulationCounters counters;
  counters.reserve(workers);
  // Each worker reuses its own tables. A simulation overwrites every cell among the states in use,
  // and the others stay 0, so nothing needs clearing between simulations.
  std::vector<std::vector<std::uint64_t>> tables(workers, std::vector<std::uint64_t>(groups.size() * CELLS));
  result.simulations = runOrderedSimulations(
      pValues, workers, [&](std::size_t simulation, std::size_t worker, std::vector<double>& statistics) {
        SimulationCounter& counter = counters.resetFor(worker, states, 2);
        std::vector<std::uint64_t>& own = tables[worker];
        std::vector<std::uint64_t> before(CELLS, 0);
        if (settings.progress != nullptr) settings.progress->simulated();
        // Seeded by the simulation's number and not the worker's, so a data set does not depend on
        // which thread draws it. The groups share this one generator and must be drawn in order.
        numeric::RandomNumbers random(settings.seed, HOMOGENEITY_STREAMS + simulation);
        for (std::size_t group = 0; group < groups.size(); ++group) {
          // Every group is drawn from the same matrix, which is the hypothesis under test.
          simulateStretches(groups[group].stretches, sampler, random, counter);
          const TransitionCounts& counts = counter.settle();
          for (std::size_t from = 0; from < states; ++from) {
            for (std::size_t to = 0; to < states; ++to) {
              const std::size_t cell = from * MAX_STATES + to;
              const std::uint64_t now = counts.pair(1, from, to);
              // The counter runs on across groups: a cell at 12 after the first group and 19 after
              // the second gives them 12 and 7.
              own[group * CELLS + cell] = now - before[cell];
              before[cell] = now;
            }
          }
        }
        statistics[0] = homogeneityRatio(own, groups.size(), states).statistic;
      });
  result.test.bootstrap.value = pValues[0].value();
  result.test.bootstrap.simulations = pValues[0].simulations();
  result.test.bootstrap.withheld.clear();
}

}  // namespace

// Pools the cells of all rows into one statistic and adds up their degrees of freedom; a row that
// informs nothing adds neither.
LikelihoodRatio homogeneityRatio(const std::vector<std::uint64_t>& tables, std::size_t groups, std::size_t states) {
  std::vector<ObservedExpected> cells;
  std::int64_t freedom = 0;
  for (std::size_t from = 0; from < states; ++from) freedom += rowCells(tables, groups, states, from, cells, nullptr);
  return likelihoodRatioOf(cells, freedom);
}

// The groups' states must be numbered as in the matrix, which serves only the simulations; the
// expected counts come from the groups themselves.
HomogeneityTest testHomogeneity(const std::vector<GroupTally>& groups, Grouping grouping, std::size_t states,
                                const std::vector<double>& matrix, const CheckSettings& settings) {
  HomogeneityTest result;
  result.grouping = grouping;
  for (const GroupTally& group : groups) {
    result.groups.push_back(group.name);
    result.transitions.push_back(group.transitions());
  }
  const std::vector<std::uint64_t> tables = tablesOf(groups);
  CheckedTest& test = result.test;
  test.ratio = homogeneityRatio(tables, groups.size(), states);
  if (!test.ratio.testable() ||
      std::count_if(result.transitions.begin(), result.transitions.end(), [](auto n) { return n > 0; }) < 2) {
    test.untestable = untestableReason(test.ratio, result.transitions);
  }
  // These steps follow the untestable reason because they work on the test as it stands.
  // runBootstrap comes last, as it fills in the bootstrap's value and clears what
  // withholdBootstrap may have noted.
  judgeByChiSquare(test);
  withholdBootstrap(test, settings);
  if (wantsBootstrap(test, settings)) runBootstrap(result, groups, states, matrix, settings);
  // Depends on the test being possible, not on its outcome, so rows can be listed without a
  // rejection.
  if (test.testable()) result.rowsThatDiffer = rowsThatDiffer(tables, groups.size(), states);
  // The bootstrap's p value takes precedence over the chi-square one. With neither, rejected is
  // left as it was; a p value equal to the level rejects.
  const std::optional<double> p = test.bootstrap.value ? test.bootstrap.value : test.chiSquare.value;
  if (p) result.rejected = *p <= REJECTION_LEVEL;
  return result;
}

}  // namespace lagfit
