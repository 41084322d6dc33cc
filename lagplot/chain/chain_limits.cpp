// The matrix file is read by lagcheck's reading, which is lagtable's own;
// its table is formed by lagcheck's forming, lagtable's product, and each
// lag's fields edited and read back as lagplot's reader reads the table, so
// that "the same table" means the same units in every field. The texts of
// the limits are those of lagcheck's report.
#include "lagplot/chain/chain_limits.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "cli/streams.h"
#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/analysis/written_precision.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/warnings/message_numbers.h"
#include "lagplot/reading/row_fields.h"
#include "lagtable/table_layout.h"
#include "textio/editing/fixed_field_runs.h"

namespace lagplot {
namespace {

// The digits of lagcheck's report by default.
constexpr int LIMIT_DIGITS = 6;

std::string pairName(int lag, std::size_t row, std::size_t column) {
  return "p(" + std::to_string(row + 1) + ',' + std::to_string(column + 1) + ") at lag " + std::to_string(lag);
}

// The first field in which lagtable's table of the matrix differs from the
// table, or nothing when they agree in every field. Asterisks agree with
// asterisks.
std::optional<std::string> firstDifference(const lagcheck::FileReading& reading, const LagTable& table, bool& trapped) {
  const auto order = static_cast<std::size_t>(reading.stateCount);
  constexpr auto WIDTH = static_cast<std::size_t>(lagtable::PROBABILITY_WIDTH);
  std::vector<double> row(order);
  std::vector<char> fields(order * WIDTH);
  std::vector<std::int32_t> units(order);
  RowFields rowFields;
  std::optional<std::string> difference;
  const auto outcome =
      lagcheck::formLagTable(reading.matrix, reading.lagCount, [&](int lag, const lagcheck::TablePower& power) {
        for (std::size_t i = 0; i < order && !difference; ++i) {
          for (std::size_t j = 0; j < order; ++j) row[j] = power(i, j);
          textio::formatFixedFields(row.data(), order, lagtable::PROBABILITY_WIDTH, lagtable::PROBABILITY_DECIMALS,
                                    fields.data());
          rowFields.read(fields.data(), order, units.data());
          for (std::size_t j = 0; j < order && !difference; ++j) {
            const std::int32_t shown = table.at(lag, static_cast<int>(i) + 1, static_cast<int>(j) + 1);
            if (units[j] != shown) {
              difference = pairName(lag, i, j) + " is " + valueText(units[j]) + " there, " + valueText(shown) + " here";
            }
          }
        }
      });
  trapped = outcome.trap.has_value();
  return difference;
}

ChainLimits limitsOf(const lagcheck::FileReading& reading, const std::string& path) {
  lagcheck::AnalysisSettings settings;
  settings.tolerance.ofRows = lagcheck::tolerancesFromPrecision(reading);
  const lagcheck::ChainAnalysis analysis = lagcheck::analyseChain(reading.matrix, reading.lagCount, settings);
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

LimitsLookup limitsOfChain(const std::string& matrixPath, const LagTable& table) {
  LimitsLookup lookup;
  std::error_code error;
  if (!std::filesystem::exists(matrixPath, error)) {
    lookup.problem = "cannot open " + matrixPath + ": " + cli::systemReason(ENOENT);
    return lookup;
  }
  const lagcheck::FileReading reading = lagcheck::readAsLagtable(matrixPath);
  if (reading.failed) {
    lookup.problem = "lagtable cannot read " + matrixPath + " (lagcheck " + matrixPath + " shows why)";
    return lookup;
  }
  if (reading.stateCount != table.stateCount || reading.lagCount != table.lastLag()) {
    lookup.problem = matrixPath + " is of " + std::to_string(reading.stateCount) + " states and " +
                     std::to_string(reading.lagCount) + " lags, the table of " + std::to_string(table.stateCount) +
                     " states and " + std::to_string(table.lastLag()) + " lags";
    return lookup;
  }
  bool trapped = false;
  const auto difference = firstDifference(reading, table, trapped);
  if (trapped) {
    lookup.problem = "lagtable's run on " + matrixPath + " ends in a floating-point trap and writes no table";
  } else if (difference) {
    lookup.problem = "lagtable's table of " + matrixPath + " is another: " + *difference;
  } else {
    lookup.limits = limitsOf(reading, matrixPath);
  }
  return lookup;
}

}  // namespace lagplot
