// Records end at a line feed, and a carriage return just before it is not
// part of the record. A value is a plain decimal number of at most 24
// digits with an optional exponent after E or e; lagtable's reader rounds
// such a number to the nearest double, and so does std::from_chars.
#include "check/plain_matrix_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace lagcheck {
namespace {

constexpr std::size_t MAX_DIGITS = 24;

// The records are views into content, which must outlive them. A final line feed opens no further
// record: "a\n" gives one record and "a\n\n" gives two, the second empty. An empty content gives
// none.
std::vector<std::string_view> splitRecords(std::string_view content) {
  std::vector<std::string_view> records;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view record = content.substr(0, end);
    if (record.ends_with('\r')) record.remove_suffix(1);
    records.push_back(record);
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return records;
}

// The blank-separated words of a record, or nothing when it holds any byte
// other than blanks, digits, signs, points and exponent letters.
std::optional<std::vector<std::string_view>> plainWords(std::string_view record) {
  // A tab or a carriage return inside the record makes it unreadable here. An empty or blank
  // record passes and gives an empty list, which the callers refuse by its count.
  if (record.find_first_not_of(" 0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while ((at = record.find_first_not_of(' ', at)) != std::string_view::npos) {
    // For the last word find returns npos, which min turns into the record's size.
    const std::size_t end = std::min(record.find(' ', at), record.size());
    words.push_back(record.substr(at, end - at));
    at = end;
  }
  return words;
}

// std::from_chars takes a minus sign but no plus, so a leading plus is cut off first.
std::string_view withoutPlus(std::string_view word) { return word.starts_with('+') ? word.substr(1) : word; }

// Nothing comes back for a word with anything after the digits, as in "80.0", or for a value
// outside the range of int.
std::optional<int> plainInteger(std::string_view word) {
  word = withoutPlus(word);
  int value = 0;
  const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || error != std::errc() || stop != word.data() + word.size()) return std::nullopt;
  return value;
}

// Digits are counted in the significand alone, leading zeros included: "+0.250E-3" has four, and
// its exponent adds none. A word without a significand digit, such as "." or "E5", is refused, as
// is "1E", where from_chars stops before the E.
std::optional<double> plainReal(std::string_view word) {
  word = withoutPlus(word);
  const std::size_t exponent = word.find_first_of("eE");
  const std::string_view significand = word.substr(0, exponent);
  const auto digits = static_cast<std::size_t>(
      std::count_if(significand.begin(), significand.end(), [](char c) { return c >= '0' && c <= '9'; }));
  if (word.empty() || digits == 0 || digits > MAX_DIGITS) return std::nullopt;
  double value = 0.0;
  const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || stop != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  text.append(word);
  text += '\'';
  return text;
}

std::string lineProblem(const std::string& path, std::size_t line, const std::string& what) {
  return path + " line " + std::to_string(line) + ": " + what;
}

const char* const LAYOUT_NOTE =
    " (this build reads only N and NLAG on the first line, then one row of N"
    " plain numbers per line, separated by blanks)";

}  // namespace

// Every refusal returns at once, so the first problem in file order is the one reported, and a
// matrix is returned only when it is complete.
std::variant<PlainMatrixFile, std::string> readPlainMatrixFile(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // This comes before the test of error, because status may set error for a missing file as well.
  if (status.type() == std::filesystem::file_type::not_found) return "cannot open " + path + ": no such file";
  if (error) return "cannot open " + path + ": " + error.message();
  if (std::filesystem::is_directory(status)) return "cannot open " + path + ": it is a directory";
  // Binary mode keeps the carriage returns, which splitRecords handles itself.
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << stream.rdbuf();
  // The test is on stream, not bytes: inserting an empty file sets the fail bit of bytes only, so
  // such a file goes on to the message for no records.
  if (!stream) return "cannot read " + path;
  // The records and words below point into this string, so it has to live until the function
  // returns.
  const std::string content = bytes.str();
  const std::vector<std::string_view> records = splitRecords(content);

  if (records.empty()) return lineProblem(path, 1, "the file ends before N and NLAG");
  PlainMatrixFile file;
  const auto counts = plainWords(records[0]);
  std::optional<int> stateCount;
  std::optional<int> lagCount;
  if (counts && counts->size() == 2) {
    stateCount = plainInteger((*counts)[0]);
    lagCount = plainInteger((*counts)[1]);
  }
  if (!stateCount || !lagCount) return lineProblem(path, 1, "not two whole numbers N and NLAG") + LAYOUT_NOTE;
  // Only the upper limits are tested; a count of zero or below is handed on in the result. Testing
  // here bounds the order before the matrix is allocated.
  if (*stateCount > MAX_STATE_COUNT) return lineProblem(path, 1, "lagtable takes at most 80 states");
  if (*lagCount > MAX_LAG_COUNT) return lineProblem(path, 1, "lagtable takes at most 1000 lags");
  file.stateCount = *stateCount;
  file.lagCount = *lagCount;
  // A negative count must not reach the conversion to size_t, where it would become a huge order.
  const std::size_t order = file.stateCount > 0 ? static_cast<std::size_t>(file.stateCount) : 0;
  file.matrix = zeroMatrix(order);
  for (std::size_t row = 0; row < order; ++row) {
    const std::size_t line = row + 2;
    if (line > records.size()) return lineProblem(path, line, "the file ends before row " + std::to_string(row + 1));
    const auto words = plainWords(records[row + 1]);
    if (!words || words->size() != order) {
      return lineProblem(path, line, "not a row of " + std::to_string(order) + " numbers") + LAYOUT_NOTE;
    }
    for (std::size_t column = 0; column < order; ++column) {
      const std::optional<double> value = plainReal((*words)[column]);
      if (!value) return lineProblem(path, line, quoted((*words)[column]) + " is not a plain number");
      file.matrix(row, column) = *value;
    }
  }
  for (std::size_t at = order + 1; at < records.size(); ++at) {
    if (records[at].find_first_not_of(' ') != std::string_view::npos) {
      return lineProblem(path, at + 1, "more records after the matrix") + LAYOUT_NOTE;
    }
  }
  return file;
}

}  // namespace lagcheck
