// One line for each number, its name on the left; the reason for a "-"
// after them.
#include "lagcheck/report/summary_report.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "lagcheck/report/table_text.h"
#include "lagcheck/warnings/message_numbers.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {
namespace {

// Builds one section of the report as text. formatSummary reads the figures from the analysis,
// turns them into cells of text, has formatTextTable align them, and adds notes wrapped under the
// table. An optional figure without a value becomes MISSING in its cell.
constexpr std::string_view MISSING = "-";

// The unit goes with a value only, so a missing figure reads "-" and not "- steps".
std::string numberOrMissing(const std::optional<double>& value, int digits, const std::string& unit = {}) {
  return value ? significantText(*value, digits) + unit : std::string(MISSING);
}

// The lag by which every row of lagtable's table settles, if they all do.
std::string settledText(const ChainAnalysis& analysis) {
  // Without this case an empty settledFrom would pass the loop below and come out as "lag 0".
  if (analysis.lagCount < 1) return std::string(MISSING) + " (no lags after lag 0)";
  int last = 0;
  for (const auto& lag : analysis.settledFrom) {
    // One row that has not settled decides for the whole table.
    if (!lag) return "not by lag " + std::to_string(analysis.lagCount);
    // The slowest row counts: rows settled from lags 2, 5 and 3 give "lag 5".
    last = std::max(last, *lag);
  }
  return "lag " + std::to_string(last);
}

}  // namespace

std::string formatSummary(const ChainAnalysis& analysis, int digits) {
  const ChainSummary& summary = analysis.summary;
  std::string out = "Summary of the chain\n";
  // For a reducible chain the reason stands in place of the table. Other gaps keep the table and
  // give their reason below it.
  if (summary.gap == SummaryGap::REDUCIBLE) {
    return out + wrappedWords("  Skipped:", std::string(summaryGapText(*summary.gap)) + ".", "  ");
  }
  std::string reversible = std::string(MISSING);
  // Tests whether there is an answer, not what it is: an optional that holds false still prints
  // "no".
  if (summary.reversible) {
    reversible = (*summary.reversible ? "yes" : "no") + std::string(" (largest violation ") +
                 numberOrMissing(summary.largestViolation, digits) + ")";
  }
  const std::string bound =
      summary.mixingBoundLag ? "lag " + std::to_string(*summary.mixingBoundLag) : std::string(MISSING);
  // The two empty headings are needed, since formatTextTable takes its number of columns from the
  // heading.
  TextTable table{{"", ""}, {}, {true, true}};
  table.rows = {
      {"entropy rate", numberOrMissing(summary.entropyRate, digits, " bits a step")},
      {"Kemeny's constant", numberOrMissing(summary.kemenyConstant, digits, " steps")},
      {"reversible", reversible},
      {"second-largest eigenvalue modulus", numberOrMissing(summary.secondEigenvalueModulus, digits)},
      {"spectral gap", numberOrMissing(summary.spectralGap, digits)},
      {"settled by the spectral bound", bound},
      {"settled in lagtable's table", settledText(analysis)},
  };
  std::string text = formatTextTable(table);
  // The empty heading leaves an empty first line.
  out += text.substr(text.find('\n') + 1);
  out += wrappedWords(" ",
                      "The violation is the largest |pi(i) p(i,j) - pi(j) p(j,i)|; settled, the first lag from "
                      "which every p(i,j) stays within " +
                          shortestText(analysis.settings.epsilon) + " of pi(j).",
                      "  ");
  if (summary.gap) out += wrappedWords("  -:", std::string(summaryGapText(*summary.gap)) + ".", "  ");
  return out;
}

}  // namespace lagcheck
