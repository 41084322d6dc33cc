// Each section from its own part of the analysis. States and classes are
// numbered from 1, as in the rest of the report.
#include "lagcheck/report/analyses_report.h"

#include <cstddef>

#include "lagcheck/report/reach_report.h"
#include "lagcheck/report/summary_report.h"
#include "lagcheck/report/table_text.h"
#include "lagcheck/warnings/message_numbers.h"

namespace lagcheck {
namespace {

// Turns an index counted from 0 into the number shown to the user, so index 0 prints as "1". It
// serves states and classes alike. A value already counted from 1 must not pass through it.
std::string number(std::size_t index) { return std::to_string(index + 1); }

// The bound is inclusive, and it is the order of the whole chain that counts: a class of two
// states in a large chain is still summarised by its extremes.
bool shownWhole(const ChainAnalysis& analysis) { return analysis.order <= WHOLE_MATRIX_STATE_COUNT; }

// Lays the rows end to end so that extremesText can search one list. Callers turn a position back
// into a cell by dividing by the row length, which works only when the rows are equally long: with
// rows of 3, position 7 is row 2, column 1.
std::vector<double> flattened(const std::vector<std::vector<double>>& rows) {
  std::vector<double> values;
  for (const auto& row : rows) values.insert(values.end(), row.begin(), row.end());
  return values;
}

std::string formatKinds(const ChainAnalysis& analysis) {
  TextTable table{{"class", "states", "kind", "period"}, {}, {false, true, true, false}};
  // classKinds runs parallel to structure.classes, so one index serves both and is also the class
  // number in the first column.
  for (std::size_t index = 0; index < analysis.structure.classes.size(); ++index) {
    const CommunicatingClass& found = analysis.structure.classes[index];
    // A class that is not closed shows "-" for its period, whatever its period field holds.
    table.rows.push_back({number(index), stateListText(found.states),
                          std::string(stateKindName(analysis.classKinds[index])),
                          found.closed ? std::to_string(found.period) : "-"});
  }
  return "Kinds of states\n" + formatTextTable(table);
}

// One row per transient state: the chance of ending in each closed class,
// then the expected steps and their variance.
std::string formatAbsorptionTable(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  const Absorption& absorption = analysis.absorption;
  // The second column holds names only when the states are named; otherwise it is the first class
  // column, so its flag follows labels.named().
  TextTable table{{"state"}, {}, {false, labels.named()}};
  if (labels.named()) table.heading.push_back("name");
  // These headings follow the order of closedClasses. The cells below are pushed in the order of
  // probabilities[i], so the two orders must agree for a chance to stand under its own class.
  for (std::size_t index : absorption.closedClasses) table.heading.push_back("class " + number(index));
  table.heading.insert(table.heading.end(), {"steps", "variance"});
  // Here i is a position among the transient states, not a state. The result vectors are read at
  // i, and the state itself is transientStates[i]: with transient states {1, 4}, i = 1 is the row
  // of index 4, shown as state 5.
  for (std::size_t i = 0; i < absorption.transientStates.size(); ++i) {
    std::vector<std::string> row{number(absorption.transientStates[i])};
    if (labels.named()) row.push_back(labels.shortName(absorption.transientStates[i]));
    for (double chance : absorption.probabilities[i]) row.push_back(significantText(chance, digits));
    row.push_back(significantText(absorption.expectedSteps[i], digits));
    row.push_back(significantText(absorption.stepVariance[i], digits));
    table.rows.push_back(std::move(row));
  }
  return formatTextTable(table);
}

// Takes one of three forms: a single sentence when there is nothing to absorb, full tables for a
// small chain, or one line of extremes for each table.
std::string formatAbsorption(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  const Absorption& absorption = analysis.absorption;
  std::string out = "Where the transient states end\n";
  if (!absorption.any()) return out + "  There are no transient states: every state is recurrent.\n";
  const std::vector<std::size_t>& transient = absorption.transientStates;
  if (shownWhole(analysis)) {
    out += "  From each transient state: the chance of ending in each closed class,\n";
    out += "  the expected number of steps until the chain enters one, and its variance.\n";
    out += formatAbsorptionTable(analysis, digits, labels);
    out += "  Expected visits to j from i, the start counted as one (N = (I - Q)^-1):\n";
    out += formatStateMatrix(labels, transient, absorption.expectedVisits, digits);
    return out;
  }
  // A row of probabilities has one entry for each closed class, so this count, not the number of
  // states, splits a flattened position.
  const std::size_t classCount = absorption.closedClasses.size();
  out += "  " + std::to_string(transient.size()) + " transient states; each table's smallest and largest entry\n";
  out += "  (the tables in full are in --json):\n";
  out += "  Chance of ending in a closed class:\n    " +
         extremesText(flattened(absorption.probabilities), digits,
                      [&](std::size_t at) {
                        // Both halves of the position are looked up again, since they count within
                        // the two lists. With 2 closed classes, position 5 is transient[2] and
                        // closedClasses[1].
                        return "from " + labels.reference(transient[at / classCount]) + " into class " +
                               number(absorption.closedClasses[at % classCount]);
                      }) +
         "\n";
  // One value for each transient state, so here and for the variance the position is itself an
  // index into transient.
  out += "  Expected steps until the chain enters a closed class:\n    " +
         extremesText(absorption.expectedSteps, digits,
                      [&](std::size_t at) { return "from " + labels.reference(transient[at]); }) +
         "\n";
  out += "  Variance of those steps:\n    " +
         extremesText(absorption.stepVariance, digits,
                      [&](std::size_t at) { return "from " + labels.reference(transient[at]); }) +
         "\n";
  out += "  Expected visits to j from i, the start counted as one:\n    " +
         extremesText(flattened(absorption.expectedVisits), digits,
                      [&](std::size_t at) {
                        // Expected visits form a square over the transient states, and the text
                        // names the column before the row. With 4 transient states, position 6 is
                        // row 1, column 2: visits to transient[2] from transient[1].
                        return "to " + labels.reference(transient[at % transient.size()]) + " from " +
                               labels.reference(transient[at / transient.size()]);
                      }) +
         "\n";
  return out;
}

std::string formatPassageTimes(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  std::string out = "Passage and recurrence times\n";
  out += "  m(i,j): the expected number of steps from i until the chain first\n";
  out += "  stands on j, for i and j in one closed class; m(j,j) is the mean\n";
  out += "  recurrence time, 1/pi(j).\n";
  for (const ClassPassageTimes& times : analysis.passage.classes) {
    const std::string name = "class " + number(times.classIndex);
    // A closed class of one state returns to itself at each step, so its only entry is 1 and a
    // sentence replaces the matrix at any chain size.
    if (times.states.size() == 1) {
      out += "  In " + name + ", state " + labels.reference(times.states.front()) + " is absorbing: m = 1.\n";
    } else if (shownWhole(analysis)) {
      out += "  In " + name + ":\n" + formatStateMatrix(labels, times.states, times.meanFirstPassage, digits);
    } else {
      // The matrix covers only this class, so positions are split by the class size and then
      // mapped through times.states. For states {2, 5, 6}, position 5 is row 1, column 2: from
      // index 5 to index 6.
      const std::size_t size = times.states.size();
      out += "  In " + name + " (states " + stateListText(times.states) + "):\n    " +
             extremesText(flattened(times.meanFirstPassage), digits,
                          [&](std::size_t at) {
                            return "from " + labels.reference(times.states[at / size]) + " to " +
                                   labels.reference(times.states[at % size]);
                          }) +
             "\n";
    }
  }
  return out;
}

std::string formatLimits(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  std::string out = "Limit of each row\n";
  // Divided rows are tested first, because the limit then belongs to another matrix than the one
  // lagtable multiplies. When there are transient states as well, only this first explanation is
  // printed.
  if (analysis.rowsDivided()) {
    out += "  Row i: what p(i,j) of the matrix with each row divided by its sum tends to\n";
    out += "  as the lag grows; lagtable's own powers drift from it.\n";
  } else if (analysis.absorption.any()) {
    out += "  Row i: what p(i,j) tends to as the lag grows; from a transient state,\n";
    out += "  the chance of ending in each closed class times that class's pi.\n";
  } else {
    out += "  Row i: what p(i,j) tends to as the lag grows.\n";
  }
  // The identity list 0, 1, 2 and so on: formatStateMatrix labels its rows by a list of states,
  // and here that is the whole chain.
  std::vector<std::size_t> all(analysis.order);
  std::vector<std::size_t> averaged;
  for (std::size_t state = 0; state < analysis.order; ++state) {
    all[state] = state;
    if (analysis.roles[state].limitIsAverage) averaged.push_back(state);
  }
  const std::vector<std::vector<double>> rows = rowsOf(analysis.limits.entries, analysis.order);
  if (shownWhole(analysis)) {
    out += formatStateMatrix(labels, all, rows, digits);
  } else {
    out += "  Smallest and largest entry (the rows in full are in --json):\n    " +
           extremesText(analysis.limits.entries, digits,
                        [&](std::size_t at) {
                          // The limits are already one flat list, so the order of the chain splits
                          // the position. With 50 states, position 103 is row 2, column 3, shown
                          // as i = 3 and j = 4.
                          return "at i = " + labels.reference(at / analysis.order) +
                                 ", j = " + labels.reference(at % analysis.order);
                        }) +
           "\n";
  }
  // Singular and plural are worded apart, and nothing is added when no row is averaged. A chain
  // that swaps between two states has rows alternating between 0, 1 and 1, 0; the average shown is
  // 0.5 in each cell.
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

std::vector<std::string> formatAnalysesSections(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  // This test must come first, as the formatters below read the results without asking again
  // whether they exist.
  if (!analysis.resultsShown()) return {};
  std::vector<std::string> sections{formatKinds(analysis), formatAbsorption(analysis, digits, labels),
                                    formatPassageTimes(analysis, digits, labels),
                                    formatLimits(analysis, digits, labels), formatHitting(analysis, digits, labels)};
  // The committor section exists only when its two sets were given, and it goes in before the
  // summary so that the summary stays last.
  if (analysis.settings.committor) sections.push_back(formatCommittor(analysis, digits, labels));
  sections.push_back(formatSummary(analysis, digits));
  return sections;
}

}  // namespace lagcheck
