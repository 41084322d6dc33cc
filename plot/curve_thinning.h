// Which points of a curve the drawing needs. The lags of a curve are equally
// spaced and its values are whole ten-thousandths, so a point that lies on
// the straight line between its neighbours can be found exactly, in
// integers: leaving it out changes nothing that is drawn. Every other point,
// every turn of the curve, is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lagplot {

// Positions in a run of values at consecutive lags (no gaps) that the
// polyline through all of them needs; the first and the last always.
void keptPoints(std::span<const std::int32_t> run, std::vector<std::size_t>& kept);

}  // namespace lagplot
