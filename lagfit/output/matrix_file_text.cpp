// std::to_chars without a precision gives the shortest round-trip text.
#include "lagfit/output/matrix_file_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/errors.h"

namespace lagfit {

std::string shortestDecimal(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

namespace {

// The decimals of a shortest text: digits after the point, less the
// exponent.
int decimalsOf(const std::string& text) {
  const std::size_t point = text.find('.');
  const std::size_t exponent = text.find('e');
  int decimals = 0;
  if (point != std::string::npos) {
    decimals = static_cast<int>((exponent == std::string::npos ? text.size() : exponent) - point - 1);
  }
  if (exponent != std::string::npos) decimals -= std::stoi(text.substr(exponent + 1));
  return decimals;
}

// lagtable's readers judge a row's sum within N x 0.5 x 10^-d for entries of
// at most d decimals, and never closer than 1e-6; a row of lagfit's that
// missed it would be a fault of lagfit's, so nothing is written then.
void checkRowSum(const std::vector<std::string>& texts, const std::vector<double>& row, std::size_t from) {
  constexpr double LEAST_TOLERANCE = 1e-6;
  int most = 0;
  double sum = 0.0;
  for (std::size_t to = 0; to < row.size(); ++to) {
    most = std::max(most, decimalsOf(texts[to]));
    sum += row[to];
  }
  const double tolerance =
      std::max(LEAST_TOLERANCE, static_cast<double>(row.size()) * 0.5 * std::pow(10.0, -static_cast<double>(most)));
  if (!(std::fabs(sum - 1.0) <= tolerance)) {
    throw cli::RunFailure("internal error: row " + std::to_string(from + 1) + " of the matrix sums to " +
                          shortestDecimal(sum) + ", not 1; nothing was written");
  }
}

}  // namespace

std::string transitionFileText(const std::vector<double>& matrix, std::size_t states, std::size_t lags) {
  std::string text = std::to_string(states) + " " + std::to_string(lags) + "\n";
  std::vector<std::string> texts(states);
  for (std::size_t from = 0; from < states; ++from) {
    const std::vector<double> row(matrix.begin() + static_cast<std::ptrdiff_t>(from * states),
                                  matrix.begin() + static_cast<std::ptrdiff_t>((from + 1) * states));
    for (std::size_t to = 0; to < states; ++to) texts[to] = shortestDecimal(row[to]);
    checkRowSum(texts, row, from);
    for (std::size_t to = 0; to < states; ++to) {
      if (to > 0) text += ' ';
      text += texts[to];
    }
    text += '\n';
  }
  return text;
}

}  // namespace lagfit
