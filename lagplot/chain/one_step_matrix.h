// The one-step matrix P of the chain a table was formed from, for the views
// that need the chain itself (the graph, and the phases of its period).
// lagplot takes it from the TPM.TXT the table came from, read exactly as
// lagtable reads it, by lagtable's own reading (through lagcheck's reading
// room); where there is none, from lag 1 of the table, which shows P
// rounded to four decimals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lagcheck/reading/square_matrix.h"
#include "lagplot/reading/lag_table.h"

namespace lagplot {

// A TPM.TXT as lagtable reads it, or why lagtable cannot.
struct TransitionFile {
  std::string path;
  int stateCount = 0;
  int lagCount = 0;  // NLAG, the last lag of the table lagtable writes
  lagcheck::SquareMatrix matrix;
  std::optional<std::string> failure;  // the first line of lagtable's report
};

// Reads the file through lagtable's reading; throws cli::RunFailure when it
// cannot be opened.
TransitionFile readTransitionFile(const std::string& path);

// The TPM.TXT in the folder of a table that has the name lagtable gives its
// tables, or nothing (standard input, another name, no such file).
std::optional<std::string> transitionFileBeside(const std::string& tablePath);

// Why the table was not formed from the file, or nothing when it can have
// been: lagtable reads the file, with the table's number of states and at
// least its lags, and lag 1 of the table is P as lagtable's F7.4 fields show
// it. With checkAge, a table older than the file was not written from it.
std::optional<std::string> differenceFrom(const TransitionFile& file, const LagTable& table,
                                          const std::string& tablePath, bool checkAge);

// The fields of P as the table shows them, in units, row by row.
std::vector<std::int32_t> shownFields(const lagcheck::SquareMatrix& matrix);

struct OneStepMatrix {
  lagcheck::SquareMatrix matrix;
  std::vector<std::int32_t> shown;  // each entry as an F7.4 field shows it, in units
  std::string source;               // for the notes: "TPM.TXT", "lag 1 of Dravolin.TXT"
  bool rounded = false;             // taken from the table, to four decimals
};

OneStepMatrix matrixOfFile(const TransitionFile& file);
// From lag 1 of the table; throws cli::RunFailure where it has none, or
// where a field of it did not fit.
OneStepMatrix matrixOfLagOne(const LagTable& table, const std::string& tableName);

}  // namespace lagplot
