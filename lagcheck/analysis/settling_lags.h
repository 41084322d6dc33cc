// For each starting state, the first lag from which its row of the table
// stays within epsilon of a limit row at every lag up to the table's last.
// The rows are those of lagtable's own table (table_powers.h), so that the
// lags found here agree with the table it writes.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lagcheck/analysis/table_powers.h"
#include "lagcheck/reading/square_matrix.h"

namespace lagcheck {

constexpr double DEFAULT_EPSILON = 1e-4;

// Shown the lags of a table in order, it keeps for each row the last lag at
// which the row was farther than epsilon from its limit.
class SettlingWatch {
 public:
  SettlingWatch(const SquareMatrix& limits, double epsilon);
  void see(int lag, const TablePower& power);
  // Entry i: the first lag L from 1 to lagCount such that, at every lag from
  // L to lagCount, every |p(i,j) − limits(i,j)| is at most epsilon; nothing
  // when even the last lag is farther, or when lagCount is below 1.
  std::vector<std::optional<int>> firstSettledLags(int lagCount) const;

 private:
  const SquareMatrix* limits_;
  double epsilon_;
  std::vector<int> lastLagOutside_;
};

// The same for the table of the matrix, formed here.
std::vector<std::optional<int>> firstSettledLags(const SquareMatrix& matrix, const SquareMatrix& limits, int lagCount,
                                                 double epsilon);

}  // namespace lagcheck
