// Where the one-step matrix comes from, and whether a TPM.TXT is the one a
// table was formed from: lagtable writes lag 1 as P itself, so its fields
// are P's own F7.4 fields.
#include "lagplot/chain/one_step_matrix.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "cli/errors.h"
#include "cli/option_parser.h"
#include "cli/streams.h"
#include "lagcheck/reading/file_reading.h"
#include "lagplot/reading/row_fields.h"
#include "lagtable/table_layout.h"
#include "textio/editing/fixed_field_runs.h"

namespace lagplot {

TransitionFile readTransitionFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    const bool folder = std::filesystem::is_directory(path, error);
    throw cli::RunFailure("cannot open " + path + ": " + cli::systemReason(folder ? EISDIR : ENOENT));
  }
  const lagcheck::FileReading reading = lagcheck::readAsLagtable(path);
  TransitionFile file{path, reading.stateCount, reading.lagCount, reading.matrix, std::nullopt};
  if (reading.failed) {
    file.failure =
        reading.failureReport.empty() ? std::string("lagtable cannot read it") : reading.failureReport.front();
  }
  return file;
}

std::optional<std::string> transitionFileBeside(const std::string& tablePath) {
  if (tablePath == cli::STANDARD_INPUT_OPERAND) return std::nullopt;
  const std::filesystem::path table(tablePath);
  if (table.filename() != lagtable::OUTPUT_FILE) return std::nullopt;
  const std::filesystem::path beside = table.parent_path() / lagtable::INPUT_FILE;
  std::error_code error;
  if (!std::filesystem::is_regular_file(beside, error)) return std::nullopt;
  return beside.string();
}

std::vector<std::int32_t> shownFields(const lagcheck::SquareMatrix& matrix) {
  const std::size_t count = matrix.entries.size();
  std::vector<char> fields(count * static_cast<std::size_t>(lagtable::PROBABILITY_WIDTH));
  textio::formatFixedFields(matrix.entries.data(), count, lagtable::PROBABILITY_WIDTH, lagtable::PROBABILITY_DECIMALS,
                            fields.data());
  std::vector<std::int32_t> units(count);
  RowFields reader;
  reader.read(fields.data(), count, units.data());
  return units;
}

std::optional<std::string> differenceFrom(const TransitionFile& file, const LagTable& table,
                                          const std::string& tablePath, bool checkAge) {
  if (file.failure) return "lagtable cannot read it: " + *file.failure;
  if (file.stateCount != table.stateCount) {
    return "it has " + std::to_string(file.stateCount) + " states, the table " + std::to_string(table.stateCount);
  }
  if (file.lagCount < table.lastLag()) {
    return "it asks for lags up to " + std::to_string(file.lagCount) + ", the table has " +
           std::to_string(table.lastLag());
  }
  if (table.lastLag() >= 1) {
    const std::vector<std::int32_t> shown = shownFields(file.matrix);
    const auto states = static_cast<std::size_t>(table.stateCount);
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const int i = static_cast<int>(k / states) + 1;
      const int j = static_cast<int>(k % states) + 1;
      if (shown[k] != table.at(1, i, j)) {
        return "p(" + std::to_string(i) + ',' + std::to_string(j) + ") is " + valueText(shown[k]) + " in it and " +
               valueText(table.at(1, i, j)) + " at lag 1 of the table";
      }
    }
  }
  if (checkAge) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(tablePath, error);
    const auto changed = std::filesystem::last_write_time(file.path, error);
    if (!error && changed > written) return "it was changed after the table was written";
  }
  return std::nullopt;
}

OneStepMatrix matrixOfFile(const TransitionFile& file) {
  return {file.matrix, shownFields(file.matrix), file.path, false};
}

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
