// Thinning of a curve, a segment at a time: from a kept point the segment
// goes to the farthest point such that every point it passes over stays
// within half a unit of it. The slopes that keep the points passed over
// within reach narrow to an interval as the segment grows, and the search
// ends when none is left, or at a turn. The slopes are doubles, so a point
// may be left out that lies a rounding error of a double beyond the half
// unit; the branches that are hard to predict become min, max and
// selections, which is most of the drawing's time saved.
#include "lagplot/drawing/curve_thinning.h"

#include <algorithm>
#include <limits>

namespace lagplot {
namespace {

bool isTurn(std::span<const std::int32_t> values, std::size_t k) {
  return (values[k] > values[k - 1] && values[k] > values[k + 1]) ||
         (values[k] < values[k - 1] && values[k] < values[k + 1]);
}

}  // namespace

const std::vector<std::size_t>& CurveThinner::keptPoints(std::span<const std::int32_t> run) {
  constexpr double HALF_UNIT = 0.5;
  constexpr std::size_t FLAT_BLOCK = 16;
  kept_.clear();
  if (run.empty()) return kept_;
  while (perLag_.size() < run.size()) {
    perLag_.push_back(perLag_.empty() ? 0.0 : 1.0 / static_cast<double>(perLag_.size()));
  }
  kept_.push_back(0);
  std::size_t start = 0;
  while (start + 1 < run.size()) {
    const std::int32_t from = run[start];
    double lowest = -std::numeric_limits<double>::infinity();
    double highest = std::numeric_limits<double>::infinity();
    std::size_t end = start + 1;
    std::size_t k = start + 1;
    // Values equal to the first, as where a curve has settled, are passed
    // over at once: each fits the flat chord, and the nearest slopes they
    // leave are those of the last of them.
    const std::size_t last = run.size() - 1;
    while (k + FLAT_BLOCK <= last) {  // a block at a time, which compilers turn into vector compares
      bool differs = false;
      for (std::size_t i = 0; i < FLAT_BLOCK; ++i) differs |= run[k + i] != from;
      if (differs) break;
      k += FLAT_BLOCK;
    }
    while (k < last && run[k] == from) ++k;
    if (k > start + 1) {
      end = k - 1;
      highest = HALF_UNIT * perLag_[end - start];
      lowest = -highest;
    }
    for (; k < run.size(); ++k) {
      const double perLag = perLag_[k - start];
      const auto rise = static_cast<double>(run[k] - from);
      const double chord = rise * perLag;
      end = chord >= lowest && chord <= highest ? k : end;
      if (k + 1 == run.size() || isTurn(run, k)) break;
      // Point k is passed over by any longer segment: its slope must keep
      // within half a unit of the point. Once no slope is left, no longer
      // segment can start here.
      lowest = std::max(lowest, (rise - HALF_UNIT) * perLag);
      highest = std::min(highest, (rise + HALF_UNIT) * perLag);
      if (highest < lowest) break;
    }
    kept_.push_back(end);
    start = end;
  }
  return kept_;
}

}  // namespace lagplot
