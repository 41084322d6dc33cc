// P from its file with the fields lagtable writes for it at lag 1, or from
// those fields of the table.
#include "lagplot/chain/one_step_matrix.h"

#include <cstddef>

#include "cli/errors.h"
#include "lagtable/table_layout.h"

namespace lagplot {

namespace {

// The fields of P as the table shows them, in units, row by row.
std::vector<std::int32_t> shownFields(const lagcheck::SquareMatrix& matrix) {
  std::vector<std::int32_t> units(matrix.entries.size());
  ShownUnits().read(matrix.entries.data(), units.size(), units.data());
  return units;
}

}  // namespace

OneStepMatrix matrixOfFile(const MatrixFile& file) { return {file.matrix, shownFields(file.matrix), file.path, false}; }

OneStepMatrix matrixOfLagOne(const LagTable& table, const std::string& tableName) {
  if (table.lastLag() < 1) {
    throw cli::RunFailure(tableName + " has no lag 1 to take the one-step matrix from; name its " +
                          lagtable::INPUT_FILE + " with --tpm");
  }
  const auto states = static_cast<std::size_t>(table.stateCount);
  OneStepMatrix result{lagcheck::zeroMatrix(states), {}, "lag 1 of " + tableName, true};
  for (std::size_t i = 0; i < states; ++i) {
    for (std::size_t j = 0; j < states; ++j) {
      const std::int32_t units = table.at(1, static_cast<int>(i) + 1, static_cast<int>(j) + 1);
      if (units == MISSING_VALUE) {
        throw cli::RunFailure("p(" + std::to_string(i + 1) + ',' + std::to_string(j + 1) + ") at lag 1 of " +
                              tableName + " did not fit its field; name the table's " + lagtable::INPUT_FILE +
                              " with --tpm");
      }
      result.matrix(i, j) = toProbability(units);
      result.shown.push_back(units);
    }
  }
  return result;
}

}  // namespace lagplot
