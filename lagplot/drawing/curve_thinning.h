// Which points of a curve the drawing needs. The table shows each value to
// the nearest ten-thousandth, so a point that lies within half of that of
// the straight line between the points kept around it coincides with that
// line at the table's resolution, which the drawing resolves: it can be left
// out. A turn of the curve (a value above both its neighbours or below both)
// is always kept, and so are the first and the last point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lagplot {

class CurveThinner {
 public:
  // Positions in a run of values at consecutive lags (no gaps) that the
  // polyline through the run needs, in order; valid until the next call.
  const std::vector<std::size_t>& keptPoints(std::span<const std::int32_t> run);

 private:
  std::vector<double> perLag_;  // 1 / k for k lags apart, made once
  std::vector<std::size_t> kept_;
};

}  // namespace lagplot
