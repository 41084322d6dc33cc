// lagtable writes lag 1 as P itself, and each lag after it as lagtable's
// product; lagcheck's forming of the table is that product. Each lag's
// fields are edited with lagtable's F7.4 and read back as lagplot's reader
// reads the table, so that "the same table" means the same units in every
// field, asterisks agreeing with asterisks.
#include "lagplot/chain/matrix_file.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "cli/errors.h"
#include "cli/option_parser.h"
#include "cli/streams.h"
#include "lagcheck/analysis/table_powers.h"
#include "lagcheck/analysis/written_precision.h"
#include "lagcheck/reading/file_reading.h"
#include "lagtable/table_layout.h"
#include "textio/editing/fixed_field_runs.h"

namespace lagplot {
namespace {

// The first field in which a lag of lagtable's table of the file differs
// from the table, lag by lag.
class LagComparison {
 public:
  LagComparison(const LagTable& table, std::size_t order) : table_(table), order_(order), row_(order), units_(order) {}

  // value(i, j): the lag's entry of states i and j, counted from 0.
  template <typename Value>
  void compare(int lag, const Value& value) {
    for (std::size_t i = 0; i < order_ && !difference; ++i) {
      for (std::size_t j = 0; j < order_; ++j) row_[j] = value(i, j);
      shownUnits_.read(row_.data(), order_, units_.data());
      for (std::size_t j = 0; j < order_ && !difference; ++j) {
        const std::int32_t shown = table_.at(lag, static_cast<int>(i) + 1, static_cast<int>(j) + 1);
        if (units_[j] != shown) {
          difference = "p(" + std::to_string(i + 1) + ',' + std::to_string(j + 1) + ") at lag " + std::to_string(lag) +
                       " is " + valueText(units_[j]) + " in lagtable's table of it, " + valueText(shown) +
                       " in the table";
        }
      }
    }
  }

  std::optional<std::string> difference;

 private:
  const LagTable& table_;
  std::size_t order_;
  std::vector<double> row_;
  std::vector<std::int32_t> units_;
  ShownUnits shownUnits_;
};

}  // namespace

void ShownUnits::read(const double* values, std::size_t count, std::int32_t* units) {
  fields_.resize(count * static_cast<std::size_t>(lagtable::PROBABILITY_WIDTH));
  textio::formatFixedFields(values, count, lagtable::PROBABILITY_WIDTH, lagtable::PROBABILITY_DECIMALS, fields_.data());
  rowFields_.read(fields_.data(), count, units);
}

MatrixFile readMatrixFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    const bool folder = std::filesystem::is_directory(path, error);
    throw cli::RunFailure("cannot open " + path + ": " + cli::systemReason(folder ? EISDIR : ENOENT));
  }
  const lagcheck::FileReading reading = lagcheck::readAsLagtable(path);
  MatrixFile file{path, reading.stateCount, reading.lagCount, reading.matrix, {}, std::nullopt};
  if (reading.failed) {
    file.failure = reading.failureReport.empty() ? std::string() : reading.failureReport.front();
  } else {
    file.rowTolerances = lagcheck::tolerancesFromPrecision(reading);
  }
  return file;
}

std::optional<std::string> matrixFileBeside(const std::string& tablePath) {
  if (tablePath == cli::STANDARD_INPUT_OPERAND) return std::nullopt;
  const std::filesystem::path table(tablePath);
  if (table.filename() != lagtable::OUTPUT_FILE) return std::nullopt;
  const std::filesystem::path beside = table.parent_path() / lagtable::INPUT_FILE;
  std::error_code error;
  if (!std::filesystem::is_regular_file(beside, error)) return std::nullopt;
  return beside.string();
}

std::optional<std::string> differenceFrom(const MatrixFile& file, const LagTable& table, TableMatch match) {
  if (file.failure) {
    return "lagtable cannot read it" + (file.failure->empty() ? "" : ": " + *file.failure) + " (lagcheck " + file.path +
           " shows why)";
  }
  if (file.stateCount != table.stateCount) {
    return "it has " + std::to_string(file.stateCount) + " states, the table " + std::to_string(table.stateCount);
  }
  const bool lagsFit =
      match == TableMatch::LAG_ONE ? file.lagCount >= table.lastLag() : file.lagCount == table.lastLag();
  if (!lagsFit) {
    return "it asks for lags up to " + std::to_string(file.lagCount) + ", the table has " +
           std::to_string(table.lastLag());
  }
  if (table.lastLag() < 1) return std::nullopt;
  LagComparison comparison(table, static_cast<std::size_t>(file.stateCount));
  if (match == TableMatch::LAG_ONE) {
    // Lag 1 is the matrix itself: no product is formed.
    comparison.compare(1, file.matrix);
    return comparison.difference;
  }
  const auto outcome =
      lagcheck::formLagTable(file.matrix, table.lastLag(),
                             [&](int lag, const lagcheck::TablePower& power) { comparison.compare(lag, power); });
  if (outcome.trap) return std::string("lagtable's run on it ends in a floating-point trap and writes no table");
  return comparison.difference;
}

std::string notTheMatrixOf(const MatrixFile& file, const std::string& tableName, const std::string& difference) {
  return file.path + " is not the one-step matrix of " + tableName + ": " + difference;
}

bool changedAfter(const MatrixFile& file, const std::string& tablePath) {
  std::error_code error;
  const auto written = std::filesystem::last_write_time(tablePath, error);
  const auto changed = std::filesystem::last_write_time(file.path, error);
  return !error && changed > written;
}

}  // namespace lagplot
