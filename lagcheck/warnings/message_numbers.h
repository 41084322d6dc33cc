// The texts of numbers in lagcheck's messages: doubles in the shortest form
// that reads back as the same double, to a number of significant digits,
// rounded up to them, or as a sum near 1; and lists of states with runs
// shown as ranges. Digits are counted on a value's exact decimal digits,
// never with a logarithm or a power, whose last bit the C library's
// variants for each processor may round apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lagcheck {

// The shortest text that converts back to exactly the same double: 0.4 as
// "0.4" and 1e-4 as "0.0001", but 1e-6 as "1e-06".
std::string shortestText(double value);

// The value to that many significant digits, without trailing zeros:
// 1/6 to 6 digits as "0.166667", 100.45 as "100.45", 1e-7 as "1e-07".
std::string significantText(double value, int digits);

// A positive value rounded up to that many significant digits, shown as
// significantText shows it: the least decimal of those digits that is not
// below the value, 1.23e-6 to two digits as "1.3e-06".
std::string roundedUpText(double value, int digits);

// A sum that ought to be 1, with the decimals that show its distance from 1
// to two digits and no more: "1.000002", not "1.0000019999999999".
std::string sumText(double sum);

// States numbered from 0, shown from 1: {0, 1, 2, 4} as "1-3 5".
std::string stateListText(const std::vector<std::size_t>& ascendingStates);

}  // namespace lagcheck
