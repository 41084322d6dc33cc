// The section's text, built paragraph by paragraph. Sentences are chosen so
// that ordinary numbers keep every line within 80 columns.
#include "lagcheck/report/settling_report.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "lagcheck/report/table_text.h"
#include "lagcheck/warnings/message_numbers.h"
#include "lagcheck/warnings/table_warnings.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {
namespace {

// Produces either the reason why the section is skipped or, for an analysed chain, a description
// of its kind followed by the table of states. When the rows were divided by their sums, a
// paragraph on the drift of lagtable's powers comes first, because it tells which matrix the later
// results belong to. The wording about limits follows from the number of closed classes, the
// period and limitShown, which together keep the text from claiming more than the table shows.
// States are counted from 0 inside and printed from 1.
std::string stateNumber(std::size_t state) { return std::to_string(state + 1); }

// The search result is dereferenced unchecked, so the structure must have a closed class; the
// caller asks only after counting exactly one.
const CommunicatingClass& onlyClosedClass(const ClassStructure& structure) {
  return *std::find_if(structure.classes.begin(), structure.classes.end(), [](const auto& c) { return c.closed; });
}

std::string paragraph(std::string_view text) { return wrappedWords(" ", text, "  "); }

// Up to two rows named with their sums, and how many more there are.
std::string rowsNotSummingToOne(const std::vector<RowSumNotOne>& rows) {
  // Needs at least one row, which appendDrift makes sure of. Five rows give two with their sums
  // and then "and 3 more".
  std::string text = "row " + stateNumber(rows[0].row) + " sums to " + sumText(rows[0].sum);
  if (rows.size() > 1) text += ", row " + stateNumber(rows[1].row) + " to " + sumText(rows[1].sum);
  if (rows.size() > 2) text += ", and " + std::to_string(rows.size() - 2) + " more";
  return text;
}

// What lagtable's powers do when the rows do not all sum to 1, and for
// which matrix the results are given.
void appendDrift(const ChainAnalysis& analysis, std::string& out) {
  // One sentence is built up clause by clause, and the full stop is added only at the end, so each
  // clause must begin with its own comma or colon. Wrapping comes last, over the finished text.
  const PowerDrift& drift = analysis.drift;
  std::string text;
  if (!analysis.stochasticity.sumsNotOne.empty()) {
    text = "The rows do not all sum to 1 (" + rowsNotSummingToOne(analysis.stochasticity.sumsNotOne) + ")";
  } else {
    text = "The matrix is not stochastic";
  }
  // Without a spectral radius the sentence ends after its first clause, and the lag of the fourth
  // decimal goes unmentioned too.
  if (drift.spectralRadius) {
    text += ", and lagtable's powers of the matrix " + powerTrendText(drift);
    if (drift.trend == PowerTrend::DECAY) text += ": they tend to 0";
    if (drift.trend == PowerTrend::GROW) text += ": they grow without bound";
    // The lag is worded by whether the table reaches it: with 50 lags, lag 40 "shows" in the
    // table, while lag 60 lies past its end and only "would show".
    if (drift.fourthDecimalLag && *drift.fourthDecimalLag <= analysis.lagCount) {
      text +=
          ", and from lag " + std::to_string(*drift.fourthDecimalLag) + " on that shows in the table's fourth decimal";
    } else if (drift.fourthDecimalLag) {
      text += ", and from lag " + std::to_string(*drift.fourthDecimalLag) +
              " on, past the table's last lag, that would show in its fourth decimal";
    }
  }
  text += ".";
  if (analysis.rowsDivided())
    text += " pi and every result below are those of the matrix with each row divided by its sum.";
  out += paragraph(text);
}

std::string rowsSettledBelow(const ChainAnalysis& analysis) {
  // With divided rows, pi belongs to the divided matrix while the table holds powers of the matrix
  // as read, so the text claims only closeness within epsilon and not a tendency to pi(j).
  if (analysis.rowsDivided()) {
    return "  the table comes within " + shortestText(analysis.settings.epsilon) +
           " of pi(j) only on the rows settled below.\n";
  }
  return "  the table shows p(i,j) tending to pi(j) only on the rows settled below.\n";
}

// Three cases are tried in turn: an irreducible chain, a single closed class, and several closed
// classes. In the first two, a period of 1 is not enough to claim the limit for every state; the
// table must also show it on every row.
void appendKindOfChain(const ChainAnalysis& analysis, std::string& out) {
  const ClassStructure& structure = analysis.structure;
  const LimitShown shown = analysis.limitShown;
  const std::string settledBelow = rowsSettledBelow(analysis);
  if (structure.irreducible()) {
    const std::size_t period = structure.classes.front().period;
    if (period == 1 && shown == LimitShown::ON_EVERY_ROW) {
      out += "  The chain is irreducible and aperiodic: from every state i, p(i,j)\n";
      out += "  tends to pi(j), the stationary distribution.\n";
    } else if (period == 1) {
      out += "  The chain is irreducible and aperiodic, with stationary distribution pi";
      // The punctuation has to match the next test: a semicolon when settledBelow carries the
      // sentence on, a full stop when the table has no lags and nothing follows.
      out += shown == LimitShown::NO_LAGS ? ".\n" : ";\n";
      if (shown != LimitShown::NO_LAGS) out += settledBelow;
    } else {
      out += "  The chain is irreducible with period " + std::to_string(period) + ": p(i,j) keeps cycling through " +
             std::to_string(period) + "\n";
      out += "  groups of states and does not settle; pi(j) is its average over a cycle.\n";
    }
    return;
  }
  const std::size_t closedCount = structure.closedClassCount();
  out += "  The chain is reducible: " + std::to_string(structure.classes.size()) + " classes, " +
         std::to_string(closedCount) + " of them closed; the classes are listed\n";
  out += "  under Kinds of states.\n";
  if (closedCount == 1) {
    // Only the closed class's period matters here. The chance of still being in a transient class
    // dies away, so a period there cannot keep the rows cycling.
    const std::size_t period = onlyClosedClass(structure).period;
    if (period == 1 && shown == LimitShown::ON_EVERY_ROW) {
      out += "  Every state ends in the closed class: p(i,j) tends to pi(j) from every\n";
      out += "  state i, and pi is 0 on the transient states.\n";
    } else if (period == 1) {
      out += "  Every state ends in the closed class, and pi is 0 on the transient states";
      out += shown == LimitShown::NO_LAGS ? ".\n" : ";\n";
      if (shown != LimitShown::NO_LAGS) out += settledBelow;
    } else {
      out +=
          "  Every state ends in the closed class, whose period " + std::to_string(period) + " keeps p(i,j) cycling:\n";
      out += "  it does not settle; pi(j) is its average over a cycle, 0 on transient states.\n";
    }
    return;
  }
  // The limit now differs between starting states: if a transient state i ends in the class of j
  // with chance 0.25 and pi(j) is 0.4 within that class, p(i,j) tends to 0.1.
  out += "  Each closed class has a stationary distribution of its own (pi below, 0\n";
  out += "  outside the class), and the limit of p(i,j) depends on the starting state:\n";
  out += "  from a transient state i it is pi(j) times the chance of ending in the\n";
  out += "  class of j.\n";
  if (!structure.aperiodic()) {
    out += "  Rows that reach a class with a period above 1 keep cycling and do not settle.\n";
  }
}

void appendStateTable(const ChainAnalysis& analysis, int digits, const StateNaming& labels, std::string& out) {
  // These two flags and labels.named() decide the optional columns. Headings, alignments and cells
  // must be added under the same conditions and in the same order, or values would land under the
  // wrong heading. An irreducible chain has a single class, so its column is dropped.
  const bool withLags = analysis.lagCount >= 1;
  const bool withClasses = !analysis.structure.irreducible();
  if (withLags) {
    out += "  Settled: the first lag L from which p(i,j) stays within " + shortestText(analysis.settings.epsilon) +
           (analysis.uniqueLimit() ? " of pi(j)\n" : " of its limit\n");
    out += "  for every j and every lag from L to " + std::to_string(analysis.lagCount) + ".\n";
  } else {
    out += "  The table has no lags after lag 0, so there is nothing to settle.\n";
  }
  TextTable table{{"state"}, {}, {false}};
  if (labels.named()) {
    table.heading.emplace_back("name");
    table.leftAligned.push_back(true);
  }
  if (withClasses) {
    table.heading.emplace_back("class");
    table.leftAligned.push_back(false);
  }
  table.heading.emplace_back("pi");
  if (withLags) table.heading.emplace_back("settled");
  table.leftAligned.insert(table.leftAligned.end(), {true, true});
  for (std::size_t state = 0; state < analysis.order; ++state) {
    std::vector<std::string> row{stateNumber(state)};
    if (labels.named()) row.push_back(labels.shortName(state));
    if (withClasses) row.push_back(std::to_string(analysis.structure.classOfState[state] + 1));
    row.push_back(significantText(analysis.stationary[state], digits));
    if (withLags) {
      const auto& settled = analysis.settledFrom[state];
      // An empty entry means that no lag qualified up to the table's last one, so the cell states
      // that bound, as in "not by lag 50", and not that the state never settles.
      row.push_back(settled ? "lag " + std::to_string(*settled) : "not by lag " + std::to_string(analysis.lagCount));
    }
    table.rows.push_back(std::move(row));
  }
  out += formatTextTable(table);
}

}  // namespace

std::string formatSettlingReport(const ChainAnalysis& analysis, int digits, const StateNaming& labels) {
  std::string out = "Where the chain settles\n";
  if (analysis.skipped == SkipReason::NO_STATES) {
    out += "  Skipped: the matrix has no states.\n";
  } else if (analysis.skipped == SkipReason::NOT_STOCHASTIC) {
    // The warnings before this section name each row and entry at fault.
    out += "  Skipped: the matrix is not stochastic (see the warnings).\n";
    // powerTrendText is called only where a spectral radius is present, here and below as in
    // appendDrift.
    if (analysis.drift.spectralRadius)
      out += paragraph("lagtable's powers of the matrix " + powerTrendText(analysis.drift) + ".");
  } else if (analysis.skipped == SkipReason::TABLE_UNBOUNDED) {
    out += "  Skipped: lagtable's table grows out of its fields (see the warnings)\n";
    out += "  and shows no limit.\n";
    if (analysis.drift.spectralRadius)
      out += paragraph("lagtable's powers of the matrix " + powerTrendText(analysis.drift) + ".");
  } else if (analysis.skipped == SkipReason::LAGTABLE_FAILS) {
    out += "  Skipped: lagtable fails on the file.\n";
  } else {
    // The drift paragraph must come before the others, since it announces that pi and the results
    // below are those of the divided matrix.
    if (analysis.rowsDivided()) appendDrift(analysis, out);
    appendKindOfChain(analysis, out);
    appendStateTable(analysis, digits, labels, out);
  }
  return out;
}

}  // namespace lagcheck
