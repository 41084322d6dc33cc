// The limits of a table's chain, as lagcheck states them. The one-step
// matrix comes from a TPM.TXT, read as lagtable reads it and used only when
// lagtable's table of it is the table drawn, every lag field for field
// (matrix_file.h); lagcheck's analyses then say where each row settles. A row has a limit only where
// lagcheck states one: the matrix is stochastic, its table stays within
// its fields, and the row stays within lagcheck's epsilon of its limit from
// some lag to the table's last. A row that keeps cycling, or has not
// settled by the last lag, has none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lagplot/chain/matrix_file.h"
#include "lagplot/reading/lag_table.h"

namespace lagplot {

struct RowLimit {
  // The first lag from which the row stays within epsilon of its limit;
  // nothing where lagcheck states no limit for the row.
  std::optional<int> settledFrom;
  std::vector<std::string> values;  // for each to-state, as lagcheck's report writes it; empty without a limit
  std::string withoutLimit;         // why there is none: "keeps cycling with period 2"
};

struct ChainLimits {
  std::string source;             // the matrix file's name as given
  bool sameFromEveryRow = false;  // one closed class: the limit of p(i,j) is pi(j)
  // One for each from-state; empty when the chain has no limit to state at
  // all, and withoutLimits says why.
  std::vector<RowLimit> rows;
  std::string withoutLimits;
};

// What the matrix file gives for the table: its limits, or why it gives
// none (lagtable cannot read it, or its table is another).
struct LimitsLookup {
  std::optional<ChainLimits> limits;
  std::string problem;
};

LimitsLookup limitsOfChain(const MatrixFile& file, const LagTable& table, const std::string& tableName);

}  // namespace lagplot
