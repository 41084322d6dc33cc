// Each test gathers its cells (observed and expected count) and hands them
// to one routine that forms G and the sparseness rule.
#include "lagfit/markov_check/likelihood_ratio.h"

#include <algorithm>

#include "numeric/portable_math.h"

namespace lagfit {

namespace {

constexpr double SMALL_EXPECTED = 5.0;
constexpr double SMALLEST_ALLOWED = 1.0;
// Too sparse when more than one cell in SPARSE_SHARE has a small expected
// count: exactly a fifth is not yet too many.
constexpr std::size_t SPARSE_SHARE = 5;

class Cells {
 public:
  void add(std::uint64_t observed, double expected) {
    ++result_.cells;
    if (expected < SMALL_EXPECTED) ++result_.cellsBelowFive;
    result_.smallestExpected = std::min(result_.smallestExpected, expected);
    result_.counted += observed;
    result_.expectedExcess += 1.0 / (6.0 * expected);
    if (observed > 0) {
      const auto n = static_cast<double>(observed);
      sum_ += n * (numeric::portableLog(n) - numeric::portableLog(expected));
    }
  }
  LikelihoodRatio finish(std::int64_t degreesOfFreedom) {
    result_.statistic = std::max(0.0, 2.0 * sum_);
    result_.degreesOfFreedom = degreesOfFreedom;
    result_.sparse = result_.cells > 0 && (result_.smallestExpected < SMALLEST_ALLOWED ||
                                           result_.cellsBelowFive * SPARSE_SHARE > result_.cells);
    return result_;
  }

 private:
  LikelihoodRatio result_;
  double sum_ = 0.0;
};

}  // namespace

LikelihoodRatio lagTest(const TransitionCounts& counts, std::size_t states, const std::vector<double>& power,
                        std::size_t k) {
  Cells cells;
  std::int64_t freedom = 0;
  for (std::size_t from = 0; from < states; ++from) {
    std::uint64_t total = 0;
    for (std::size_t to = 0; to < states; ++to) total += counts.pair(k, from, to);
    if (total == 0) continue;
    std::int64_t reachable = 0;
    for (std::size_t to = 0; to < states; ++to) {
      const double p = power[from * states + to];
      if (!(p > 0.0)) continue;
      ++reachable;
      cells.add(counts.pair(k, from, to), static_cast<double>(total) * p);
    }
    if (reachable > 0) freedom += reachable - 1;
  }
  return cells.finish(freedom);
}

LikelihoodRatio orderTest(const TransitionCounts& counts, std::size_t states) {
  Cells cells;
  std::int64_t freedom = 0;
  std::vector<std::uint64_t> before(states);
  std::vector<std::uint64_t> after(states);
  for (std::size_t middle = 0; middle < states; ++middle) {
    std::fill(before.begin(), before.end(), 0U);
    std::fill(after.begin(), after.end(), 0U);
    std::uint64_t total = 0;
    for (std::size_t first = 0; first < states; ++first) {
      for (std::size_t last = 0; last < states; ++last) {
        const std::uint64_t n = counts.triple(first, middle, last);
        before[first] += n;
        after[last] += n;
        total += n;
      }
    }
    if (total == 0) continue;
    const auto rows =
        static_cast<std::int64_t>(std::count_if(before.begin(), before.end(), [](auto n) { return n > 0; }));
    const auto columns =
        static_cast<std::int64_t>(std::count_if(after.begin(), after.end(), [](auto n) { return n > 0; }));
    freedom += (rows - 1) * (columns - 1);
    for (std::size_t first = 0; first < states; ++first) {
      if (before[first] == 0) continue;
      for (std::size_t last = 0; last < states; ++last) {
        if (after[last] == 0) continue;
        cells.add(counts.triple(first, middle, last),
                  static_cast<double>(before[first]) * static_cast<double>(after[last]) / static_cast<double>(total));
      }
    }
  }
  return cells.finish(freedom);
}

LikelihoodRatio independenceTest(const TransitionCounts& counts, std::size_t states) {
  std::vector<std::uint64_t> rowTotals(states);
  std::vector<std::uint64_t> columnTotals(states);
  std::uint64_t total = 0;
  for (std::size_t from = 0; from < states; ++from) {
    for (std::size_t to = 0; to < states; ++to) {
      const std::uint64_t n = counts.pair(1, from, to);
      rowTotals[from] += n;
      columnTotals[to] += n;
      total += n;
    }
  }
  Cells cells;
  if (total == 0) return cells.finish(0);
  const auto rows =
      static_cast<std::int64_t>(std::count_if(rowTotals.begin(), rowTotals.end(), [](auto n) { return n > 0; }));
  const auto columns =
      static_cast<std::int64_t>(std::count_if(columnTotals.begin(), columnTotals.end(), [](auto n) { return n > 0; }));
  for (std::size_t from = 0; from < states; ++from) {
    if (rowTotals[from] == 0) continue;
    for (std::size_t to = 0; to < states; ++to) {
      if (columnTotals[to] == 0) continue;
      cells.add(counts.pair(1, from, to), static_cast<double>(rowTotals[from]) * static_cast<double>(columnTotals[to]) /
                                              static_cast<double>(total));
    }
  }
  return cells.finish((rows - 1) * (columns - 1));
}

LikelihoodRatio likelihoodRatioOf(const std::vector<ObservedExpected>& cells, std::int64_t degreesOfFreedom) {
  Cells all;
  for (const ObservedExpected& cell : cells) all.add(cell.observed, cell.expected);
  return all.finish(degreesOfFreedom);
}

}  // namespace lagfit
