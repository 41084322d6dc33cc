// Tables of numbers in lagcheck's report: a labelled grid with its columns
// right-aligned, or, for a chain too large to show whole, the smallest and
// the largest entry with where each stands. Lines are indented by two
// spaces and end with a line feed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "lagcheck/report/state_naming.h"

namespace lagcheck {

// The chain's order up to which matrices are shown whole.
constexpr std::size_t WHOLE_MATRIX_STATE_COUNT = 12;

struct TextTable {
  std::vector<std::string> heading;            // one label per column, the row labels' first
  std::vector<std::vector<std::string>> rows;  // each as many cells as the heading
  std::vector<bool> leftAligned = {};          // per column; columns not listed are right-aligned
};

// Every column aligned in the width of its widest cell, two spaces apart.
std::string formatTextTable(const TextTable& table);

// A square matrix over the states listed, rows i and columns j, each value
// to the digits given; each column headed by its state's number, and its
// name where the names are given, in the width of the column's values.
std::string formatStateMatrix(const StateNaming& labels, const std::vector<std::size_t>& states,
                              const std::vector<std::vector<double>>& values, int digits);

// The rows of a matrix of order n stored row by row.
std::vector<std::vector<double>> rowsOf(const std::vector<double>& entries, std::size_t order);

// The smallest and the largest of the values, each with the place where it
// first occurs, as "smallest V PLACE, largest V PLACE"; place(k) names the
// place of values[k]. Empty for no values.
std::string extremesText(const std::vector<double>& values, int digits,
                         const std::function<std::string(std::size_t)>& place);

}  // namespace lagcheck
