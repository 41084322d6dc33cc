// The lag recurrence on row chains: the same bits at every thread count and
// when threads cannot be started, and the trap of the earliest lag with the
// conditions of all its rows, whichever chains raise them.
#include "lagtable/power_chains.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "lagtable/matrix_kernels.h"
#include "lagtable/transition_matrix.h"
#include "tests/support/fake_platform.h"

namespace {

using lagtable::LagTable;
using lagtable::MAX_STATES;
using lagtable::TransitionMatrix;

// A table whose pages are touched only where a test writes it.
std::unique_ptr<LagTable> emptyTable() { return std::unique_ptr<LagTable>(new LagTable); }

TransitionMatrix stochasticMatrix(int n, unsigned seed) {
  std::mt19937_64 random(seed);
  TransitionMatrix m{};
  for (int i = 1; i <= n; ++i) {
    double rowSum = 0.0;
    for (int j = 1; j <= n; ++j) rowSum += m.at(i, j) = static_cast<double>(random() >> 11U) * 0x1p-53;
    for (int j = 1; j <= n; ++j) m.at(i, j) /= rowSum;
  }
  return m;
}

// The recurrence as one thread forms it: whole products with the triple loop.
std::unique_ptr<LagTable> referencePowers(const TransitionMatrix& tpm, int n, int lastLag) {
  auto table = emptyTable();
  (*table)[1] = tpm;
  for (int lag = 2; lag <= lastLag; ++lag) {
    lagtable::multiplyMatricesReference(MAX_STATES, (*table)[lag - 1].element, tpm.element, (*table)[lag].element, n,
                                        lagtable::RowRange{0, n});
  }
  return table;
}

struct ChainRun {
  std::optional<int> status;
  std::string standardError;
  int threadsStarted;
};

ChainRun formOnThreads(const TransitionMatrix& tpm, LagTable& table, int n, int lastLag, int threads,
                       std::optional<int> threadStartsAllowed = std::nullopt) {
  table[1] = tpm;
  testsupport::FakePlatform platform;
  platform.threadStartsAllowed = threadStartsAllowed;
  const auto status =
      testsupport::runInRunTime(platform, [&] { lagtable::formPowers(tpm, table, n, lastLag, threads); });
  return {status, platform.standardError, platform.threadsStarted};
}

// Bit for bit over the leading block of every lag.
testing::AssertionResult sameLags(const LagTable& expected, const LagTable& actual, int n, int lastLag) {
  for (int lag = 1; lag <= lastLag; ++lag) {
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i <= n; ++i) {
        if (std::bit_cast<std::uint64_t>(expected[lag].at(i, j)) !=
            std::bit_cast<std::uint64_t>(actual[lag].at(i, j))) {
          return testing::AssertionFailure() << "lag " << lag << ": element (" << i << ", " << j << ") differs";
        }
      }
    }
  }
  return testing::AssertionSuccess();
}

// Orders on and off the chains' bands of sixteen rows, at thread counts from
// one to more than there are chains; every thread that was asked for and has
// a chain is started.
TEST(FormPowers, SameBitsAtEveryThreadCount) {
  constexpr int LAST_LAG = 30;
  for (const int n : {1, 9, 17, 37, 80}) {
    const TransitionMatrix tpm = stochasticMatrix(n, static_cast<unsigned>(n));
    const auto expected = referencePowers(tpm, n, LAST_LAG);
    const int chains = (n + 15) / 16;
    for (const int threads : {1, 2, 3, 4, 5, 8}) {
      auto table = emptyTable();
      const ChainRun run = formOnThreads(tpm, *table, n, LAST_LAG, threads);
      EXPECT_FALSE(run.status.has_value());
      EXPECT_EQ(run.threadsStarted, std::min(threads, chains) - 1) << "n " << n << ", " << threads << " threads";
      EXPECT_TRUE(sameLags(*expected, *table, n, LAST_LAG)) << "n " << n << ", " << threads << " threads";
    }
  }
}

// Threads that cannot be started leave their chains to the threads there
// are, down to the caller's alone.
TEST(FormPowers, ThreadsThatCannotStartLeaveTheWorkToTheOthers) {
  constexpr int N = 80;
  constexpr int LAST_LAG = 40;
  const TransitionMatrix tpm = stochasticMatrix(N, 3U);
  const auto expected = referencePowers(tpm, N, LAST_LAG);
  for (const int allowed : {0, 1, 3}) {
    auto table = emptyTable();
    const ChainRun run = formOnThreads(tpm, *table, N, LAST_LAG, 5, allowed);
    EXPECT_FALSE(run.status.has_value());
    EXPECT_EQ(run.threadsStarted, allowed);
    EXPECT_TRUE(sameLags(*expected, *table, N, LAST_LAG)) << allowed << " threads started";
  }
}

// Rows that raise a trapping condition at a given lag and at no earlier one,
// each in a band of its own, with nothing passed on to the other rows: row r
// of the one-step matrix holds only its diagonal element d, and column r
// nothing else, so row r of lag L holds d^L on the diagonal and zeros
// elsewhere. An infinite diagonal element in lag 1 instead (lag 1 is taken
// from the table) gives inf * 0 beside the diagonal at lag 2: invalid, with
// no overflow.
struct TrappingRow {
  int row;
  double diagonal;
  bool infiniteInLagOne = false;
};

struct TrapCase {
  const char* name;
  std::initializer_list<TrappingRow> rows;
  const char* report;
};

constexpr char OVERFLOW_REPORT[] = "\r\nrun-time error M6104: MATH\r\n- floating-point error: overflow\r\n";
constexpr char INVALID_REPORT[] = "\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n";

// 1e200 overflows at lag 2 (1e400), 1e120 at lag 3 (1e360). The rows lie in
// the first, middle and last bands, so that the earliest lag is found in any
// chain and the union is taken over chains on both sides.
TEST(FormPowers, TrapOfTheEarliestLagWithTheConditionsOfAllItsRows) {
  const TrapCase cases[] = {
      {"invalid at lag 2, overflow at lag 2 in a later band", {{3, 0.5, true}, {45, 1e200}}, OVERFLOW_REPORT},
      {"overflow at lag 2, invalid at lag 2 in a later band", {{4, 1e200}, {77, 0.5, true}}, OVERFLOW_REPORT},
      {"overflow at lag 3, invalid at lag 2 in a later band", {{5, 1e120}, {70, 0.5, true}}, INVALID_REPORT},
      {"invalid at lag 2, overflow at lag 3 in a later band", {{2, 0.5, true}, {79, 1e120}}, INVALID_REPORT},
      {"overflow at lag 3 in the last band only", {{80, 1e120}}, OVERFLOW_REPORT},
  };
  for (const TrapCase& trapCase : cases) {
    TransitionMatrix tpm = stochasticMatrix(MAX_STATES, 11U);
    for (const TrappingRow& trapping : trapCase.rows) {
      for (int k = 1; k <= MAX_STATES; ++k) tpm.at(trapping.row, k) = tpm.at(k, trapping.row) = 0.0;
      tpm.at(trapping.row, trapping.row) = trapping.diagonal;
    }
    for (const int threads : {1, 2, 3, 5}) {
      auto table = emptyTable();
      (*table)[1] = tpm;
      for (const TrappingRow& trapping : trapCase.rows) {
        if (trapping.infiniteInLagOne)
          (*table)[1].at(trapping.row, trapping.row) = std::numeric_limits<double>::infinity();
      }
      testsupport::FakePlatform platform;
      const auto status =
          testsupport::runInRunTime(platform, [&] { lagtable::formPowers(tpm, *table, MAX_STATES, 50, threads); });
      EXPECT_EQ(status, 1) << trapCase.name << ", " << threads << " threads";
      EXPECT_EQ(platform.standardError, trapCase.report) << trapCase.name << ", " << threads << " threads";
    }
  }
}

TEST(ProductThreads, FollowTheWorkAndTheProcessors) {
  struct Case {
    int n;
    int lastLag;
    int processors;
    int threads;
    const char* why;
  };
  const Case cases[] = {
      {2, 2, 15, 1, "the bundled example"},
      {80, 1000, 15, 5, "one per band of sixteen rows"},
      {80, 1000, 4, 4, "one per processor"},
      {80, 1000, 2, 2, "one per processor"},
      {80, 1000, 1, 1, "one processor"},
      {80, 1, 15, 1, "no product"},
      {0, 1000, 15, 1, "no states"},
      {-3, 1000, 15, 1, "no states"},
      {10, 1000, 15, 1, "a million multiply-adds are not worth a thread"},
      {17, 1000, 15, 1, "five million, one share of work"},
      {24, 1000, 15, 2, "fourteen million, two bands"},
      {40, 300, 15, 3, "nineteen million, three bands"},
      {1, 1000, 15, 1, "one state"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lagtable::productThreads(c.n, c.lastLag, c.processors), c.threads)
        << c.n << " states, " << c.lastLag << " lags, " << c.processors << " processors: " << c.why;
  }
}

}  // namespace
