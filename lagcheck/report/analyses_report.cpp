// Each section from its own part of the analysis. States and classes are
// numbered from 1, as in the rest of the report.
#include "lagcheck/report/analyses_report.h"

#include <cstddef>

#include "lagcheck/report/table_text.h"
#include "lagcheck/warnings/number_text.h"

namespace lagcheck {
namespace {

std::string number(std::size_t index) { return std::to_string(index + 1); }

bool shownWhole(const ChainAnalysis& analysis) { return analysis.order <= WHOLE_MATRIX_STATE_COUNT; }

std::vector<double> flattened(const std::vector<std::vector<double>>& rows) {
  std::vector<double> values;
  for (const auto& row : rows) values.insert(values.end(), row.begin(), row.end());
  return values;
}

std::string formatKinds(const ChainAnalysis& analysis) {
  TextTable table{{"class", "states", "kind", "period"}, {}, {false, true, true, false}};
  for (std::size_t index = 0; index < analysis.structure.classes.size(); ++index) {
    const CommunicatingClass& found = analysis.structure.classes[index];
    table.rows.push_back({number(index), stateListText(found.states),
                          std::string(stateKindName(analysis.classKinds[index])),
                          found.closed ? std::to_string(found.period) : "-"});
  }
  return "Kinds of states\n" + formatTextTable(table);
}

// One row per transient state: the chance of ending in each closed class,
// then the expected steps and their variance.
std::string formatAbsorptionTable(const ChainAnalysis& analysis, int digits) {
  const Absorption& absorption = analysis.absorption;
  TextTable table{{"state"}, {}};
  for (std::size_t index : absorption.closedClasses) table.heading.push_back("class " + number(index));
  table.heading.insert(table.heading.end(), {"steps", "variance"});
  for (std::size_t i = 0; i < absorption.transientStates.size(); ++i) {
    std::vector<std::string> row{number(absorption.transientStates[i])};
    for (double chance : absorption.probabilities[i]) row.push_back(significantText(chance, digits));
    row.push_back(significantText(absorption.expectedSteps[i], digits));
    row.push_back(significantText(absorption.stepVariance[i], digits));
    table.rows.push_back(std::move(row));
  }
  return formatTextTable(table);
}

// A square matrix over the states listed, rows i and columns j.
std::string formatStateMatrix(const std::vector<std::size_t>& states, const std::vector<std::vector<double>>& values,
                              int digits) {
  TextTable table{{"i \\ j"}, {}};
  for (std::size_t state : states) table.heading.push_back(number(state));
  for (std::size_t k = 0; k < states.size(); ++k) {
    std::vector<std::string> row{number(states[k])};
    for (double value : values[k]) row.push_back(significantText(value, digits));
    table.rows.push_back(std::move(row));
  }
  return formatTextTable(table);
}

std::string formatAbsorption(const ChainAnalysis& analysis, int digits) {
  const Absorption& absorption = analysis.absorption;
  std::string out = "Where the transient states end\n";
  if (!absorption.any()) return out + "  There are no transient states: every state is recurrent.\n";
  const std::vector<std::size_t>& transient = absorption.transientStates;
  if (shownWhole(analysis)) {
    out += "  From each transient state: the chance of ending in each closed class,\n";
    out += "  the expected number of steps until the chain enters one, and its variance.\n";
    out += formatAbsorptionTable(analysis, digits);
    out += "  Expected visits to j from i, the start counted as one (N = (I - Q)^-1):\n";
    out += formatStateMatrix(transient, absorption.expectedVisits, digits);
    return out;
  }
  const std::size_t classCount = absorption.closedClasses.size();
  out += "  " + std::to_string(transient.size()) + " transient states; each table's smallest and largest entry\n";
  out += "  (the tables in full are in --json):\n";
  out += "  Chance of ending in a closed class:\n    " +
         extremesText(flattened(absorption.probabilities), digits,
                      [&](std::size_t at) {
                        return "from " + number(transient[at / classCount]) + " into class " +
                               number(absorption.closedClasses[at % classCount]);
                      }) +
         "\n";
  out +=
      "  Expected steps until the chain enters a closed class:\n    " +
      extremesText(absorption.expectedSteps, digits, [&](std::size_t at) { return "from " + number(transient[at]); }) +
      "\n";
  out +=
      "  Variance of those steps:\n    " +
      extremesText(absorption.stepVariance, digits, [&](std::size_t at) { return "from " + number(transient[at]); }) +
      "\n";
  out += "  Expected visits to j from i, the start counted as one:\n    " +
         extremesText(flattened(absorption.expectedVisits), digits,
                      [&](std::size_t at) {
                        return "to " + number(transient[at % transient.size()]) + " from " +
                               number(transient[at / transient.size()]);
                      }) +
         "\n";
  return out;
}

std::string formatPassageTimes(const ChainAnalysis& analysis, int digits) {
  std::string out = "Passage and recurrence times\n";
  out += "  m(i,j): the expected number of steps from i until the chain first\n";
  out += "  stands on j, for i and j in one closed class; m(j,j) is the mean\n";
  out += "  recurrence time, 1/pi(j).\n";
  for (const ClassPassageTimes& times : analysis.passage.classes) {
    const std::string name = "class " + number(times.classIndex);
    if (times.states.size() == 1) {
      out += "  In " + name + ", state " + number(times.states.front()) + " is absorbing: m = 1.\n";
    } else if (shownWhole(analysis)) {
      out += "  In " + name + ":\n" + formatStateMatrix(times.states, times.meanFirstPassage, digits);
    } else {
      const std::size_t size = times.states.size();
      out += "  In " + name + " (states " + stateListText(times.states) + "):\n    " +
             extremesText(flattened(times.meanFirstPassage), digits,
                          [&](std::size_t at) {
                            return "from " + number(times.states[at / size]) + " to " + number(times.states[at % size]);
                          }) +
             "\n";
    }
  }
  return out;
}

std::string formatLimits(const ChainAnalysis& analysis, int digits) {
  std::string out = "Limit of each row\n";
  if (analysis.rowsDivided()) {
    out += "  Row i: what p(i,j) of the matrix with each row divided by its sum tends to\n";
    out += "  as the lag grows; lagtable's own powers drift from it.\n";
  } else if (analysis.absorption.any()) {
    out += "  Row i: what p(i,j) tends to as the lag grows; from a transient state,\n";
    out += "  the chance of ending in each closed class times that class's pi.\n";
  } else {
    out += "  Row i: what p(i,j) tends to as the lag grows.\n";
  }
  std::vector<std::size_t> all(analysis.order);
  std::vector<std::vector<double>> rows(analysis.order);
  std::vector<std::size_t> averaged;
  for (std::size_t state = 0; state < analysis.order; ++state) {
    all[state] = state;
    rows[state].assign(analysis.limits.entries.begin() + static_cast<std::ptrdiff_t>(state * analysis.order),
                       analysis.limits.entries.begin() + static_cast<std::ptrdiff_t>((state + 1) * analysis.order));
    if (analysis.roles[state].limitIsAverage) averaged.push_back(state);
  }
  if (shownWhole(analysis)) {
    out += formatStateMatrix(all, rows, digits);
  } else {
    out += "  Smallest and largest entry (the rows in full are in --json):\n    " +
           extremesText(analysis.limits.entries, digits,
                        [&](std::size_t at) {
                          return "at i = " + number(at / analysis.order) + ", j = " + number(at % analysis.order);
                        }) +
           "\n";
  }
  if (averaged.size() == 1) {
    out += "  Row " + number(averaged.front()) + " reaches a class whose period is above 1: it keeps cycling\n";
    out += "  and has no limit; shown is the limit of its average over a period.\n";
  } else if (!averaged.empty()) {
    out += "  Rows " + stateListText(averaged) + " reach a class whose period is above 1: they keep cycling\n";
    out += "  and have no limit; shown is the limit of their average over a period.\n";
  }
  return out;
}

}  // namespace

std::vector<std::string> formatAnalysesSections(const ChainAnalysis& analysis, int digits) {
  if (!analysis.resultsShown()) return {};
  return {formatKinds(analysis), formatAbsorption(analysis, digits), formatPassageTimes(analysis, digits),
          formatLimits(analysis, digits)};
}

}  // namespace lagcheck
