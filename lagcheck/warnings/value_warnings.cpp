// A decimal comma shows as a value of digits alone followed at once by a
// comma and more digits: "0,60" is read as 0 and 60. That is ordinary in a
// file of comma-separated values, so it is a warning only when the reading
// shows it too: the digits after the comma give a value above 1, or the
// record holds more values than a row has.
#include "lagcheck/warnings/value_warnings.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lagcheck/warnings/message_numbers.h"

namespace lagcheck {
namespace {

using textio::ItemReceipt;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool digitsAlone(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The values of a record as the reader would cut them: runs of bytes
// between blanks, tabs, commas and slashes.
std::size_t valuesInRecord(std::string_view record) {
  std::size_t count = 0;
  bool inValue = false;
  for (const char c : record) {
    const bool separator = c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\r';
    if (!separator && !inValue) ++count;
    inValue = !separator;
  }
  return count;
}

std::string pState(std::size_t row, std::size_t column) {
  return "p(" + std::to_string(row + 1) + "," + std::to_string(column + 1) + ")";
}

std::optional<Warning> decimalCommaIn(std::size_t row, const StatementSeen& statement, const FileReading& reading,
                                      const FileText& file) {
  RecordCursor records(file);
  const std::size_t stateCount = reading.matrix.order;
  for (std::size_t at = 0; at < statement.items.size(); ++at) {
    const ItemSeen& item = statement.items[at];
    if (item.receipt != ItemReceipt::VALUE || !digitsAlone(item.text)) continue;
    const std::optional<Record> record = records.recordAt(item.line);
    if (!record) break;
    const std::string_view data = record->data();
    const std::size_t comma = static_cast<std::size_t>(item.column - 1) + item.text.size();
    if (comma + 1 >= data.size() || data[comma] != ',' || !isDigit(data[comma + 1])) continue;
    std::size_t digitsEnd = comma + 1;
    while (digitsEnd < data.size() && isDigit(data[digitsEnd])) ++digitsEnd;
    const std::string_view fraction = data.substr(comma + 1, digitsEnd - comma - 1);

    std::vector<std::string> reasons;
    const bool fractionRead = at + 1 < statement.items.size() && statement.items[at + 1].line == item.line &&
                              statement.items[at + 1].column == static_cast<std::int64_t>(comma) + 2;
    if (fractionRead && reading.matrix(row, at + 1) > 1.0) reasons.push_back(std::string(fraction) + " is above 1");
    const std::size_t values = valuesInRecord(data);
    if (values > stateCount) {
      reasons.push_back("line " + std::to_string(item.line) + " holds " + std::to_string(values) +
                        " values for a row of " + std::to_string(stateCount));
    }
    if (reasons.empty()) continue;
    std::string text = "likely a decimal comma: \"" + item.text + "," + std::string(fraction) + "\" is read as ";
    text += fractionRead ? "the two values " + item.text + " and " + std::string(fraction)
                         : item.text + ", and the rest of the line is not read";
    text += " (" + reasons.front();
    if (reasons.size() > 1) text += ", and " + reasons[1];
    return Warning{item.line, item.column, text + ")"};
  }
  return std::nullopt;
}

// The tolerance that accepts a sum: its distance from 1 rounded up to two
// significant digits.
std::string acceptingTolerance(double sum) {
  const double distance = std::fabs(sum - 1.0);
  if (!(distance < ACCEPTABLE_SLIP)) return {};
  return " (--tolerance " + roundedUpText(distance, 2) + " would accept it)";
}

}  // namespace

std::vector<Warning> findValueWarnings(const FileReading& reading, const FileText& file,
                                       const SumTolerances& tolerances) {
  std::vector<Warning> warnings;
  const std::size_t rows = reading.matrix.order == 0 ? 0 : reading.rowsRead();
  const StochasticityFindings findings = checkStochasticity(reading.matrix, tolerances);
  for (std::size_t row = 0; row < rows; ++row) {
    const StatementSeen& statement = reading.row(row);
    // The likely cause first: a decimal comma makes the sum and the entries wrong.
    if (auto comma = decimalCommaIn(row, statement, reading, file)) warnings.push_back(std::move(*comma));
    for (const RowSumOff& off : findings.rowSumsOff) {
      if (off.row != row) continue;
      const ItemSeen& first = statement.items.front();
      warnings.push_back({first.line, first.column,
                          "row " + std::to_string(row + 1) + " sums to " + sumText(off.sum) + ", not 1 within " +
                              shortestText(off.tolerance) + acceptingTolerance(off.sum)});
    }
    for (std::size_t column = 0; column < reading.matrix.order; ++column) {
      const double value = reading.matrix(row, column);
      const ItemSeen& item = statement.items[column];
      if (value < 0.0) {
        warnings.push_back({item.line, item.column, pState(row, column) + " is " + shortestText(value) + ", below 0"});
      } else if (value > 1.0) {
        warnings.push_back({item.line, item.column, pState(row, column) + " is " + shortestText(value) + ", above 1"});
      }
    }
  }
  return warnings;
}

}  // namespace lagcheck
