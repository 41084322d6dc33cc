// One warning for all the fields: the count, and the first of them; one
// for the drift, with the row farthest from 1.
#include "lagcheck/warnings/table_warnings.h"

#include <cmath>
#include <string>

#include "lagcheck/warnings/message_numbers.h"

namespace lagcheck {
namespace {

// Gives at most one warning about asterisks and one about drift, each built from an analysis made
// beforehand and placed at the first value of the row concerned. Both rules therefore give up when
// that row lies beyond the rows read, since there is no value to point at. Rows and columns are
// held from 0 and shown from 1. The wording of the drift comes from powerTrendText, which can also
// be called alone.
void findAsterisks(const FileReading& reading, const TableOutcome& table, std::vector<Warning>& warnings) {
  if (!table.asterisks || table.asterisks->row >= reading.rowsRead()) return;
  const AsteriskFields& fields = *table.asterisks;
  const ItemSeen& first = reading.row(fields.row).items.front();
  const std::string field = "p(" + std::to_string(fields.row + 1) + "," + std::to_string(fields.column + 1) + ")";
  const std::string count =
      fields.count == 1 ? "1 field of lagtable's table does not fit F7.4 and prints"
                        : std::to_string(fields.count) + " fields of lagtable's table do not fit F7.4 and print";
  warnings.push_back({first.line, first.column,
                      count + " as asterisks, the first at lag " + std::to_string(fields.firstLag) + ": " + field +
                          " = " + significantText(fields.value, 6)});
}

void findDrift(const FileReading& reading, const ChainAnalysis& analysis, std::vector<Warning>& warnings) {
  const PowerDrift& drift = analysis.drift;
  // The optional lag is tested before it is dereferenced. A drift that first shows at lag 1200 is
  // not reported for a table that ends at lag 1000.
  if (!analysis.rowsDivided() || analysis.skipped || !drift.fourthDecimalLag ||
      *drift.fourthDecimalLag > analysis.lagCount) {
    return;
  }
  // Taking the front needs at least one entry in sumsNotOne, so the guard above must keep out an
  // analysis without such rows.
  const RowSumNotOne* farthest = &analysis.stochasticity.sumsNotOne.front();
  // The comparison is strict, so of rows equally far from 1 the first listed is named.
  for (const RowSumNotOne& row : analysis.stochasticity.sumsNotOne) {
    if (std::fabs(row.sum - 1.0) > std::fabs(farthest->sum - 1.0)) farthest = &row;
  }
  if (farthest->row >= reading.rowsRead()) return;
  const ItemSeen& first = reading.row(farthest->row).items.front();
  warnings.push_back({first.line, first.column,
                      "the rows do not all sum to 1 (row " + std::to_string(farthest->row + 1) + " sums to " +
                          sumText(farthest->sum) + "): lagtable's powers of the matrix " + powerTrendText(drift) +
                          ", and from lag " + std::to_string(*drift.fourthDecimalLag) +
                          " on that shows in the fourth decimal of its table"});
}

}  // namespace

std::string powerTrendText(const PowerDrift& drift) {
  const double radius = drift.spectralRadius.value_or(1.0);
  // Near 1, six digits could hide the distance: 1.0000002 would show as 1, so sumText picks the
  // decimals there. Further off, six significant digits do, as in 60.0417.
  const std::string power =
      (std::fabs(radius - 1.0) < 0.01 ? sumText(radius) : significantText(radius, 6)) + "^L, the spectral radius";
  switch (drift.trend) {
    case PowerTrend::GROW:
      return "grow like " + power + " to the power of the lag L";
    case PowerTrend::DECAY:
      return "decay like " + power + " to the power of the lag L";
    case PowerTrend::STEADY:
      break;
  }
  return "neither grow nor decay: their spectral radius is 1";
}

std::vector<Warning> findTableWarnings(const FileReading& reading, const ChainAnalysis& analysis) {
  std::vector<Warning> warnings;
  findAsterisks(reading, analysis.table, warnings);
  findDrift(reading, analysis, warnings);
  return warnings;
}

}  // namespace lagcheck
