// The one-step matrix P of the chain a table was formed from, for the views
// that need the chain itself (the graph, and the phases of its period): from
// the TPM.TXT the table came from (matrix_file.h), or, where there is none,
// from lag 1 of the table, which shows P rounded to four decimals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lagcheck/reading/square_matrix.h"
#include "lagplot/chain/matrix_file.h"
#include "lagplot/reading/lag_table.h"

namespace lagplot {

struct OneStepMatrix {
  lagcheck::SquareMatrix matrix;
  std::vector<std::int32_t> shown;  // each entry as an F7.4 field shows it, in units
  std::string source;               // for the notes: "TPM.TXT", "lag 1 of Dravolin.TXT"
  bool rounded = false;             // taken from the table, to four decimals
};

OneStepMatrix matrixOfFile(const MatrixFile& file);
// From lag 1 of the table; throws cli::RunFailure where it has none, or
// where a field of it did not fit.
OneStepMatrix matrixOfLagOne(const LagTable& table, const std::string& tableName);

}  // namespace lagplot
