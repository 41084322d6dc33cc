// The lag table as lagplot holds it: the number of states and, for every lag
// from 0 up, the N·N probabilities of that lag row by row, each kept as the
// whole number of ten-thousandths that its F7.4 field shows. Keeping the
// shown value exactly, rather than a double near it, lets every view give
// back precisely what the table says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lagplot {

// A field of asterisks: the value did not fit its field in the table.
constexpr std::int32_t MISSING_VALUE = INT32_MIN;
// Ten-thousandths per unit: the resolution of an F7.4 field.
constexpr std::int32_t UNITS_PER_ONE = 10000;

struct LagTable {
  int stateCount = 0;
  int lagCount = 0;                 // records of lags, lag 0 included
  std::vector<std::int32_t> units;  // lag-major, then from-state, then to-state

  int lastLag() const { return lagCount - 1; }
  // States are numbered from 1, lags from 0.
  const std::int32_t& at(int lag, int fromState, int toState) const {
    const auto cellsPerLag = static_cast<std::size_t>(stateCount) * static_cast<std::size_t>(stateCount);
    return units[static_cast<std::size_t>(lag) * cellsPerLag +
                 static_cast<std::size_t>(fromState - 1) * static_cast<std::size_t>(stateCount) +
                 static_cast<std::size_t>(toState - 1)];
  }
};

// The value as a plain decimal with four places ("0.8600", "-0.2500",
// "12.5000"), or "*******" for a missing one.
std::string valueText(std::int32_t units);
// Appends the same text without building a string of its own.
void appendValueText(std::string& out, std::int32_t units);

inline double toProbability(std::int32_t units) { return static_cast<double>(units) / UNITS_PER_ONE; }

}  // namespace lagplot
