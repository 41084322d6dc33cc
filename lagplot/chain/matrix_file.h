// A TPM.TXT beside a lag table: the one reading of it, exactly as lagtable
// reads it (lagtable's own reading, through lagcheck's reading room), and
// the one comparison that says whether a table is lagtable's table of it.
// The graph and the phases of the period need only the one-step matrix P,
// which lag 1 of the table shows as its fields, so for them the file is the
// table's when lag 1 agrees and the file asks for at least the table's
// lags (a table that stops short of them is then known to be cut short).
// The page's limits say where the table settles, found from every lag of
// lagtable's table of the file, so for them every lag of that table must be
// the table drawn, field for field, up to the same last lag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lagcheck/reading/square_matrix.h"
#include "lagplot/reading/lag_table.h"
#include "lagplot/reading/row_fields.h"

namespace lagplot {

// What lagtable's F7.4 fields of values show, in units, as lagplot's
// reader reads a table's fields.
class ShownUnits {
 public:
  void read(const double* values, std::size_t count, std::int32_t* units);

 private:
  std::vector<char> fields_;
  RowFields rowFields_;
};

// What the reading gives; the items as read are not kept.
struct MatrixFile {
  std::string path;
  int stateCount = 0;
  int lagCount = 0;  // NLAG, the last lag of the table lagtable writes
  lagcheck::SquareMatrix matrix;
  // How far each row's sum may be from 1, by the decimals its entries are
  // written with, as lagcheck judges it.
  std::vector<double> rowTolerances;
  std::optional<std::string> failure;  // why lagtable cannot read it: the first line of its report
};

// Reads the file through lagtable's reading; throws cli::RunFailure when it
// is no file that can be opened ("cannot open PATH: No such file or directory").
MatrixFile readMatrixFile(const std::string& path);

// The TPM.TXT in the folder of a table that has the name lagtable gives its
// tables, or nothing (standard input, another name, no such file).
std::optional<std::string> matrixFileBeside(const std::string& tablePath);

enum class TableMatch {
  LAG_ONE,    // lag 1 is P, and the file asks for at least the table's lags
  EVERY_LAG,  // every lag of lagtable's table of the file, up to the same last lag
};

// Why the table is not lagtable's table of the file, as far as the match
// asks, or nothing when it is: "it has 2 states, the table 3", "p(1,2) at
// lag 1 is 0.5000 in lagtable's table of it, 0.4000 in the table".
std::optional<std::string> differenceFrom(const MatrixFile& file, const LagTable& table, TableMatch match);

// "TPM.TXT is not the one-step matrix of Dravolin.TXT: " and the difference.
std::string notTheMatrixOf(const MatrixFile& file, const std::string& tableName, const std::string& difference);

// The file was changed after the table at tablePath was written, so the
// table was not written from it as it is.
bool changedAfter(const MatrixFile& file, const std::string& tablePath);

}  // namespace lagplot
