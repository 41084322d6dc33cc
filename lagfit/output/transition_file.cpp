// std::to_chars without a precision gives the shortest round-trip text.
#include "lagfit/output/transition_file.h"

#include <charconv>

namespace lagfit {

std::string shortestDecimal(double value) {
  // The longest shortest form of a double takes 24 characters, as in -2.2250738585072014e-308.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

std::string transitionFileText(const std::vector<double>& matrix, std::size_t states, std::size_t lags) {
  std::string text = std::to_string(states) + " " + std::to_string(lags) + "\n";
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t to = 0; to < states; ++to) {
      if (to > 0) text += ' ';
      // The matrix lies row by row and must hold states * states values: with 3 states, from 1 and
      // to 2 is element 5.
      text += shortestDecimal(matrix[from * states + to]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace lagfit
