// std::to_chars without a precision gives the shortest round-trip text.
#include "lagfit/output/matrix_file_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cli/errors.h"
#include "numeric/written_decimals.h"

namespace lagfit {

std::string shortestDecimal(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

namespace {

// lagcheck judges a row's sum by the companions' one rule for sums written
// in decimals (numeric/written_decimals.h); a row of lagfit's that missed it
// would be a fault of lagfit's, so nothing is written then.
void checkRowSum(const std::vector<std::string>& texts, const std::vector<double>& row, std::size_t from) {
  std::optional<int> most;
  double sum = 0.0;
  for (std::size_t to = 0; to < row.size(); ++to) {
    const std::optional<int> decimals = numeric::writtenDecimals(texts[to]);
    if (decimals && (!most || *decimals > *most)) most = decimals;
    sum += row[to];
  }
  const double tolerance = numeric::sumTolerance(row.size(), most);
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
