// The analyses are lagcheck's, of the matrix as lagtable reads it, with the
// tolerances of the decimals it is written in; the texts of the limits are
// those of lagcheck's report.
#include "lagplot/chain/chain_limits.h"

#include <cstddef>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/warnings/message_numbers.h"

namespace lagplot {
namespace {

// The digits of lagcheck's report by default.
constexpr int LIMIT_DIGITS = 6;

ChainLimits limitsOf(const MatrixFile& file) {
  const std::string& path = file.path;
  lagcheck::AnalysisSettings settings;
  settings.tolerance.ofRows = file.rowTolerances;
  const lagcheck::ChainAnalysis analysis = lagcheck::analyseChain(file.matrix, file.lagCount, settings);
  ChainLimits limits;
  limits.source = path;
  if (analysis.order == 0) {
    limits.withoutLimits = "the matrix has no states";
    return limits;
  }
  if (!analysis.analysed()) {
    limits.withoutLimits = "the matrix is not stochastic (lagcheck " + path + " says where)";
    return limits;
  }
  if (analysis.skipped == lagcheck::SkipReason::TABLE_UNBOUNDED) {
    limits.withoutLimits = "the table grows out of its fields and shows no limit";
    return limits;
  }
  // Rows that do not sum to 1 make the powers drift away from any limit;
  // where that shows within the table, the table contradicts the limits.
  if (analysis.rowsDivided() && analysis.drift.fourthDecimalLag &&
      *analysis.drift.fourthDecimalLag <= analysis.lagCount) {
    limits.withoutLimits =
        "the rows of the matrix do not all sum to 1, and its powers drift away from a limit by lag " +
        std::to_string(*analysis.drift.fourthDecimalLag) + " (lagcheck " + path + " says more)";
    return limits;
  }
  if (analysis.lagCount < 1) {
    limits.withoutLimits = "the table has no lags after lag 0";
    return limits;
  }
  limits.sameFromEveryRow = analysis.uniqueLimit();
  for (std::size_t i = 0; i < analysis.order; ++i) {
    RowLimit row;
    row.settledFrom = analysis.settledFrom[i];
    const lagcheck::StateRole& role = analysis.roles[i];
    if (row.settledFrom) {
      for (std::size_t j = 0; j < analysis.order; ++j) {
        row.values.push_back(lagcheck::significantText(analysis.limits(i, j), LIMIT_DIGITS));
      }
    } else if (role.limitIsAverage) {
      row.withoutLimit =
          role.period > 1 ? "keeps cycling with period " + std::to_string(role.period) : std::string("keeps cycling");
    } else {
      row.withoutLimit = "not settled by lag " + std::to_string(analysis.lagCount);
    }
    limits.rows.push_back(std::move(row));
  }
  return limits;
}

}  // namespace

LimitsLookup limitsOfChain(const MatrixFile& file, const LagTable& table, const std::string& tableName) {
  LimitsLookup lookup;
  if (const auto difference = differenceFrom(file, table, TableMatch::EVERY_LAG)) {
    lookup.problem = notTheMatrixOf(file, tableName, *difference);
  } else {
    lookup.limits = limitsOf(file);
  }
  return lookup;
}

}  // namespace lagplot
