// Each row's tolerance by the one rule of the companions
// (numeric/written_decimals.h), from the texts the reader cut.
#include "lagcheck/analysis/written_precision.h"

#include "numeric/written_decimals.h"

namespace lagcheck {

std::vector<double> tolerancesFromPrecision(const FileReading& reading) {
  const std::size_t rows = reading.matrix.order == 0 ? 0 : reading.rowsRead();
  std::vector<double> tolerances;
  tolerances.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    std::optional<int> most;
    for (const ItemSeen& item : reading.row(row).items) {
      const std::optional<int> decimals = numeric::writtenDecimals(item.text);
      if (decimals && (!most || *decimals > *most)) most = decimals;
    }
    tolerances.push_back(numeric::sumTolerance(reading.matrix.order, most));
  }
  return tolerances;
}

}  // namespace lagcheck
