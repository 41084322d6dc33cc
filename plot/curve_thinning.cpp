// Exact thinning of a curve: runs of collinear points are cut down to their
// ends.
#include "plot/curve_thinning.h"

namespace lagplot {

void keptPoints(std::span<const std::int32_t> run, std::vector<std::size_t>& kept) {
  kept.clear();
  if (run.empty()) return;
  kept.push_back(0);
  std::size_t last = 0;
  for (std::size_t k = 1; k + 1 < run.size(); ++k) {
    // Point k lies on the line from the last kept point to point k + 1 when
    // the slopes agree; every point left out before it lies on that line too.
    const auto rise = static_cast<std::int64_t>(run[k]) - run[last];
    const auto nextRise = static_cast<std::int64_t>(run[k + 1]) - run[last];
    if (rise * static_cast<std::int64_t>(k + 1 - last) != nextRise * static_cast<std::int64_t>(k - last)) {
      kept.push_back(k);
      last = k;
    }
  }
  if (run.size() > 1) kept.push_back(run.size() - 1);
}

}  // namespace lagplot
