// The reading, then the checks in the order of the file: a row's entries
// below 0 before its sum. A row may pass the tolerance of its decimals and
// still hold no chance above 0 (eighty entries of 0.0 may sum to 0 within
// 4); it has nothing to draw from.
#include "lagsim/chain/chain_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "cli/errors.h"
#include "cli/streams.h"
#include "lagcheck/analysis/stochasticity.h"
#include "lagcheck/analysis/written_precision.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/report/failure_report.h"
#include "lagcheck/warnings/message_numbers.h"

namespace lagsim {
namespace {

// "line 3, column 5: ", or nothing for a value a slash left in place.
std::string placeOf(const lagcheck::ItemSeen& item) {
  if (!item.placed()) return {};
  return "line " + std::to_string(item.line) + ", column " + std::to_string(item.column) + ": ";
}

std::string entryName(std::size_t row, std::size_t column) {
  return "p(" + std::to_string(row + 1) + "," + std::to_string(column + 1) + ")";
}

[[noreturn]] void refuse(const std::string& path, const std::string& fault) {
  throw cli::RunFailure(path + ": " + fault + ", so it is not a transition matrix (lagcheck " + path +
                        " shows all it finds)");
}

}  // namespace

lagcheck::SquareMatrix readChain(const std::string& path) {
  // lagtable would create a missing file; the check of it only reads.
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    throw cli::RunFailure("cannot open " + path + ": " + cli::systemReason(ENOENT));
  }
  const lagcheck::FileReading reading = lagcheck::readAsLagtable(path);
  if (reading.failed) {
    std::string report = lagcheck::formatFailure(reading);
    report.pop_back();
    throw cli::RunFailure(path + ": " + report);
  }
  const lagcheck::SquareMatrix& matrix = reading.matrix;
  if (matrix.order == 0) {
    throw cli::RunFailure(path + ": N is " + std::to_string(reading.stateCount) + ": the file holds no states");
  }

  const lagcheck::SumTolerances tolerances{std::nullopt, lagcheck::tolerancesFromPrecision(reading)};
  const lagcheck::StochasticityFindings findings = lagcheck::checkStochasticity(matrix, tolerances);
  for (std::size_t row = 0; row < matrix.order; ++row) {
    const lagcheck::StatementSeen& statement = reading.row(row);
    for (const lagcheck::NegativeEntry& entry : findings.negativeEntries) {
      if (entry.row != row) continue;
      refuse(path, placeOf(statement.items[entry.column]) + entryName(row, entry.column) + " is " +
                       lagcheck::shortestText(entry.value) + ", below 0");
    }
    bool drawable = false;
    for (std::size_t column = 0; column < matrix.order; ++column) drawable = drawable || matrix(row, column) > 0.0;
    if (!drawable) refuse(path, placeOf(statement.items.front()) + "row " + std::to_string(row + 1) + " is all 0");
    for (const lagcheck::RowSumOff& off : findings.rowSumsOff) {
      if (off.row != row) continue;
      refuse(path, placeOf(statement.items.front()) + "row " + std::to_string(row + 1) + " sums to " +
                       lagcheck::sumText(off.sum) + ", not 1 within " + lagcheck::shortestText(off.tolerance));
    }
  }
  return matrix;
}

}  // namespace lagsim
