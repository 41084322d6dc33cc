// --start read in the order of start_chances.h: stationary, a state, a file.
#include "lagsim/chain/start_chances.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "cli/errors.h"
#include "cli/streams.h"
#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/limit_distributions.h"
#include "lagcheck/analysis/stochasticity.h"
#include "lagcheck/warnings/message_numbers.h"
#include "lagsim/chain/start_chances_testing.h"
#include "numeric/written_decimals.h"

namespace lagsim {
namespace {

// A start file is short: N numbers. More than this is not one.
constexpr std::size_t LONGEST_START_FILE = std::size_t{1} << 20U;

// Makes each row sum to 1 up to rounding: 0.333 0.333 0.333 sums to 0.999 and becomes three
// entries of about 0.3333. The sum must be above 0, which holds for a matrix from readChain, since
// that refuses negative entries and rows without an entry above 0.
lagcheck::SquareMatrix rowsDividedBySums(const lagcheck::SquareMatrix& matrix) {
  lagcheck::SquareMatrix divided = matrix;
  for (std::size_t row = 0; row < matrix.order; ++row) {
    double sum = 0.0;
    for (std::size_t column = 0; column < matrix.order; ++column) sum += matrix(row, column);
    for (std::size_t column = 0; column < matrix.order; ++column) divided(row, column) = matrix(row, column) / sum;
  }
  return divided;
}

std::vector<double> stationaryChances(const lagcheck::SquareMatrix& matrix) {
  const lagcheck::SquareMatrix rows = rowsDividedBySums(matrix);
  const lagcheck::ClassStructure structure = lagcheck::findCommunicatingClasses(rows);
  // With several closed classes each has a stationary distribution of its own, and every mix of
  // them is stationary too, so no single answer exists. The message names the classes to show
  // where the chain splits.
  if (structure.closedClassCount() != 1) {
    std::vector<std::string> closed;
    for (const lagcheck::CommunicatingClass& found : structure.classes) {
      if (!found.closed) continue;
      std::string states(1, '{');
      states += lagcheck::stateListText(found.states);
      states += '}';
      closed.push_back(std::move(states));
    }
    std::string message = "the chain has " + std::to_string(closed.size()) + " closed classes, ";
    for (std::size_t at = 0; at < closed.size(); ++at) {
      // Only the last class gets " and " before it, so three are listed as A, B and C.
      if (at > 0) message += at + 1 == closed.size() ? " and " : ", ";
      message += closed[at];
    }
    message += ", and so no single stationary distribution: give '--start' a state or a file of start chances";
    throw cli::UsageError(message);
  }
  std::vector<double> chances = lagcheck::stationaryDistributions(rows, structure);
  // Keeps every chance at least 0, should rounding in the solution leave one slightly below; the
  // sum is not adjusted afterwards.
  for (double& chance : chances) chance = std::max(chance, 0.0);
  return chances;
}

std::optional<std::size_t> stateNamed(const std::string& request, const std::vector<std::string>& names,
                                      std::size_t states) {
  // Names are tried before numbers, so a state named "2" is found under that name even if it is
  // not the second state. Of equal names the first is taken.
  const auto name = std::find(names.begin(), names.end(), request);
  if (name != names.end()) return static_cast<std::size_t>(name - names.begin());
  std::size_t number = 0;
  const char* const end = request.data() + request.size();
  const auto [stop, error] = std::from_chars(request.data(), end, number);
  // The whole text must be a number from 1 to states: "3x" stops early, and "-1" or "+1" does not
  // parse as unsigned. Nothing is thrown here, because startChances then tries the request as a
  // file name.
  if (request.empty() || error != std::errc() || stop != end || number < 1 || number > states) return std::nullopt;
  return number - 1;
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

}  // namespace

std::vector<double> readStartChances(std::string_view text, std::string_view sourceName, std::size_t states) {
  const std::string source(sourceName);
  std::vector<double> chances;
  std::optional<int> decimals;
  std::size_t line = 1;
  std::size_t lastLine = 1;
  for (std::size_t at = 0; at < text.size();) {
    // A run of separators counts as one, so "0.5,,0.5" holds two chances and not an empty third.
    // Only '\n' advances the line, so "\r\n" counts once.
    if (isSeparator(text[at])) {
      if (text[at] == '\n') ++line;
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !isSeparator(text[end])) ++end;
    const std::string_view number = text.substr(at, end - at);
    const std::string place = source + ":" + std::to_string(line) + ": ";
    double value = 0.0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The stop check refuses a number with a tail, such as "0.5x", and isfinite refuses "inf" and
    // "nan", which from_chars reads without error.
    if (error != std::errc() || stop != number.data() + number.size() || !std::isfinite(value)) {
      throw cli::RunFailure(place + "'" + std::string(number) + "' is not a number");
    }
    if (value < 0.0)
      throw cli::RunFailure(place + "the chance of state " + std::to_string(chances.size() + 1) + " is " +
                            std::string(number) + ", below 0");
    // Tested before the value is stored, so the message points at the line of the first surplus
    // number.
    if (chances.size() == states) {
      throw cli::RunFailure(place + "more than the " + std::to_string(states) + " chances of the chain's states");
    }
    // Keeps the largest count of decimals in the file: 0.25 0.5 0.25 gives 2, and so the tolerance
    // follows the most finely written number.
    if (const auto written = numeric::writtenDecimals(number); written && (!decimals || *written > *decimals)) {
      decimals = written;
    }
    chances.push_back(value);
    // Remembers the line of the last number, so that blank lines at the end don't move the place
    // given for a wrong sum.
    lastLine = line;
    at = end;
  }
  if (chances.size() < states) {
    throw cli::RunFailure(source + " holds " + std::to_string(chances.size()) + " chances, not one for each of the " +
                          std::to_string(states) + " states");
  }
  double sum = 0.0;
  for (const double chance : chances) sum += chance;
  const double tolerance = numeric::sumTolerance(states, decimals);
  // Three chances of 0.33 pass: they sum to 0.99, and the tolerance is 3 x 0.5 x 0.01 = 0.015. The
  // negated form also refuses when the comparison involves NaN.
  if (!(std::fabs(sum - 1.0) <= tolerance)) {
    throw cli::RunFailure(source + ":" + std::to_string(lastLine) + ": the chances sum to " + lagcheck::sumText(sum) +
                          ", not 1 within " + lagcheck::shortestText(tolerance));
  }
  return chances;
}

std::vector<double> startChances(const std::string& request, const lagcheck::SquareMatrix& matrix,
                                 const std::vector<std::string>& names) {
  const std::size_t states = matrix.order;
  // Compared first, so a state that the map names "stationary" can be chosen only by its number.
  if (request == STATIONARY_START) return stationaryChances(matrix);
  if (const auto state = stateNamed(request, names, states)) {
    std::vector<double> chances(states, 0.0);
    chances[*state] = 1.0;
    return chances;
  }
  errno = 0;
  std::FILE* const file = std::fopen(request.c_str(), "rb");
  if (file == nullptr) {
    throw cli::UsageError("option '--start' needs a state (1 to " + std::to_string(states) +
                          (names.empty() ? "" : ", or a name of the state map") +
                          "), stationary, or a file of start chances, not '" + request +
                          "' (cannot open it: " + cli::systemReason(errno) + ")");
  }
  // At most one byte past the longest file, which is enough to refuse it.
  std::string text(LONGEST_START_FILE + 1, '\0');
  // Cuts the buffer to the bytes read. A file of exactly LONGEST_START_FILE bytes passes; a longer
  // one fills the extra byte and is refused below.
  text.resize(std::fread(text.data(), 1, text.size(), file));
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may change errno.
  const int reason = errno;
  std::fclose(file);
  if (failed) throw cli::RunFailure("cannot read " + request + ": " + cli::systemReason(reason));
  if (text.size() > LONGEST_START_FILE) {
    throw cli::RunFailure(request + " is too long for a file of " + std::to_string(states) + " start chances");
  }
  return readStartChances(text, request, states);
}

}  // namespace lagsim
