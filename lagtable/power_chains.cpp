// Row chains of the lag recurrence on helper threads. The chains are handed
// out from a counter, so a thread that could not be started leaves its chains
// to the others. Each chain tests its thread's floating-point status after
// every lag and stops at the first lag that raised a trapping condition;
// after all threads have ended, the main thread ends the run with the
// conditions of the earliest such lag over all chains.
#include "lagtable/power_chains.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "lagtable/matrix_kernels.h"
#include "runtime/floating_point_traps.h"
#include "runtime/threads.h"

namespace lagtable {

namespace {

// A chain's rows are a whole number of blocks of a cache line of a column
// (eight doubles), so that no two threads write into one line.
constexpr std::int32_t ROW_BLOCK = 8;
// The rows a thread takes at the least, on average: the block's rows over
// this are the most threads, and so the most chains, a recurrence uses; the
// chains then share the rows out evenly. With one line of rows per thread,
// so twice the threads, a full run took as long and a seventh more
// processor time: neighbouring chains then share the aligned pairs of lines
// that processors fetch together.
constexpr std::int32_t LEAST_ROWS_PER_THREAD = 16;
constexpr std::int32_t MAX_CHAINS = (MAX_STATES + LEAST_ROWS_PER_THREAD - 1) / LEAST_ROWS_PER_THREAD;
// Multiply-adds of the whole recurrence that make starting one more thread
// worth it: a fraction of a millisecond of products, many times the cost of
// starting and joining a thread.
constexpr std::int64_t WORK_PER_THREAD = std::int64_t{1} << 22;
constexpr std::int32_t NO_TRAP = MAX_LAGS + 1;

struct ChainOutcome {
  std::int32_t trapLag = NO_TRAP;
  int raised = 0;
};

// One recurrence, shared by the threads that form it.
struct Recurrence {
  const TransitionMatrix* tpm = nullptr;
  LagTable* table = nullptr;
  std::int32_t n = 0;
  std::int32_t lastLag = 0;
  std::int32_t chains = 0;
  MatrixKernelFunction multiply = nullptr;
  std::atomic<std::int32_t> nextChain{0};
  // The earliest lag any chain has found a trap at: no chain needs to go on
  // past it, since the run ends there.
  std::atomic<std::int32_t> earliestTrap{NO_TRAP};
  ChainOutcome outcomes[MAX_CHAINS];
};

std::int32_t mostThreadsFor(std::int32_t n) { return (n + LEAST_ROWS_PER_THREAD - 1) / LEAST_ROWS_PER_THREAD; }

// The blocks of rows shared out as evenly as they go.
RowRange rowsOfChain(const Recurrence& recurrence, std::int32_t chain) {
  const std::int32_t blocks = (recurrence.n + ROW_BLOCK - 1) / ROW_BLOCK;
  const std::int32_t first = chain * blocks / recurrence.chains * ROW_BLOCK;
  const std::int32_t end = std::min((chain + 1) * blocks / recurrence.chains * ROW_BLOCK, recurrence.n);
  return RowRange{first, end - first};
}

void noteTrap(Recurrence& recurrence, std::int32_t lag) {
  std::int32_t earliest = recurrence.earliestTrap.load(std::memory_order_relaxed);
  while (lag < earliest && !recurrence.earliestTrap.compare_exchange_weak(earliest, lag, std::memory_order_relaxed)) {
  }
}

void runChain(Recurrence& recurrence, std::int32_t chain) {
  const RowRange rows = rowsOfChain(recurrence, chain);
  const double* tpm = recurrence.tpm->element;
  LagTable& table = *recurrence.table;
  for (std::int32_t lag = 2; lag <= recurrence.lastLag; ++lag) {
    if (lag > recurrence.earliestTrap.load(std::memory_order_relaxed)) return;
    recurrence.multiply(MAX_STATES, table[lag - 1].element, tpm, table[lag].element, recurrence.n, rows);
    const int raised = runtime::raisedTrappingConditions();
    if (raised != 0) {
      recurrence.outcomes[chain] = ChainOutcome{lag, raised};
      noteTrap(recurrence, lag);
      // The next chain this thread takes starts with a clean status.
      runtime::clearFloatingPointStatus();
      return;
    }
  }
}

void takeChains(Recurrence& recurrence) {
  for (;;) {
    const std::int32_t chain = recurrence.nextChain.fetch_add(1, std::memory_order_relaxed);
    if (chain >= recurrence.chains) return;
    runChain(recurrence, chain);
  }
}

void helperBody(void* recurrence) {
  runtime::prepareThreadFloatingPoint();
  takeChains(*static_cast<Recurrence*>(recurrence));
}

// The conditions of the earliest lag that raised any, over all chains.
int trapsOfEarliestLag(const Recurrence& recurrence) {
  std::int32_t earliest = NO_TRAP;
  for (std::int32_t chain = 0; chain < recurrence.chains; ++chain) {
    earliest = std::min(earliest, recurrence.outcomes[chain].trapLag);
  }
  int raised = 0;
  for (std::int32_t chain = 0; chain < recurrence.chains; ++chain) {
    if (recurrence.outcomes[chain].trapLag == earliest) raised |= recurrence.outcomes[chain].raised;
  }
  return raised;
}

}  // namespace

void formPowers(const TransitionMatrix& tpm, LagTable& table, std::int32_t n, std::int32_t lastLag,
                std::int32_t threads) {
  if (n < 1 || lastLag < 2) return;
  Recurrence recurrence;
  recurrence.tpm = &tpm;
  recurrence.table = &table;
  recurrence.n = n;
  recurrence.lastLag = lastLag;
  recurrence.chains = std::clamp(threads, 1, mostThreadsFor(n));
  recurrence.multiply = fastestMatrixKernel().multiply;
  runtime::HelperThread helpers[MAX_CHAINS];
  std::int32_t started = 0;
  while (started + 1 < recurrence.chains && runtime::startHelperThread(helperBody, &recurrence, helpers[started])) {
    ++started;
  }
  takeChains(recurrence);
  for (std::int32_t helper = 0; helper < started; ++helper) runtime::joinHelperThread(helpers[helper]);
  runtime::checkFloatingPointTraps(trapsOfEarliestLag(recurrence));
}

std::int32_t productThreads(std::int32_t n, std::int32_t lastLag, std::int32_t processors) {
  if (n < 1 || lastLag < 2) return 1;
  const std::int64_t work = std::int64_t{lastLag - 1} * n * n * n;
  const std::int64_t byWork = std::max<std::int64_t>(work / WORK_PER_THREAD, 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>({processors, mostThreadsFor(n), byWork}));
}

}  // namespace lagtable
