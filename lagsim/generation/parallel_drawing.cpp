// The helpers, their slots and the writing thread (parallel_drawing.h).
// Each helper has one lock and two conditions, each waited for by one
// thread only: the helper waits on toHelper (the gate, a freed slot, the
// stop), the writing thread on toWriter (a filled slot). A helper's slots
// are made before it starts, so that a helper allocates nothing.
#include "lagsim/generation/parallel_drawing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "lagsim/generation/draw_streams.h"
#include "runtime/threads.h"

namespace lagsim {
namespace {

constexpr std::size_t SLOTS_PER_HELPER = 4;
constexpr std::size_t MOST_HELPERS = 64;
// Below this many units the threads cost more than they give.
constexpr std::uint64_t SMALL_RUN_UNITS = 4;
// A slot's text above this (lines of more than about 500 bytes) would take
// too much memory for the slots of many helpers.
constexpr std::size_t MOST_SLOT_TEXT = std::size_t{32} << 20U;
constexpr std::size_t WRITER_BYTES = std::size_t{1} << 20U;

// A helper stops drawing ahead when its blocks' paths mostly fail to meet.
constexpr std::uint64_t MISSES_BEFORE_GIVING_UP = 4;

struct SharedRun {
  const ChainDraws* chain = nullptr;
  RunPlan plan;
  std::size_t helperCount = 0;  // set before the gates open
  std::atomic<std::uint64_t> aheadMet{0};
  std::atomic<std::uint64_t> aheadMissed{0};

  explicit SharedRun(const ChainDraws& chainDraws) : chain(&chainDraws), plan(chainDraws.shape) {}

  bool worthDrawingAhead() const {
    const std::uint64_t missed = aheadMissed.load(std::memory_order_relaxed);
    return missed < MISSES_BEFORE_GIVING_UP || missed <= aheadMet.load(std::memory_order_relaxed);
  }
};

struct Helper {
  Helper(SharedRun& sharedRun, std::size_t place) : shared(&sharedRun), index(place) {
    for (auto& slot : slots) slot = std::make_unique<DrawnUnit>(*sharedRun.chain);
  }

  SharedRun* shared;
  std::size_t index;
  runtime::HelperThread thread{};
  runtime::HelperLock lock;
  runtime::HelperCondition toHelper;
  runtime::HelperCondition toWriter;
  bool open = false;  // the lock guards these three
  bool stop = false;
  std::array<bool, SLOTS_PER_HELPER> filled{};
  std::array<std::unique_ptr<DrawnUnit>, SLOTS_PER_HELPER> slots;
};

void drawForHelper(SharedRun& shared, const WorkUnit& unit, DrawnUnit& drawnUnit) {
  if (unit.continuesSequence() && !shared.worthDrawingAhead()) {
    drawnUnit.drawn = false;
    return;
  }
  drawUnitAhead(*shared.chain, unit, drawnUnit);
  if (unit.continuesSequence()) (drawnUnit.drawn ? shared.aheadMet : shared.aheadMissed).fetch_add(1);
}

void helperBody(void* argument) {
  Helper& helper = *static_cast<Helper*>(argument);
  SharedRun& shared = *helper.shared;
  {
    std::unique_lock held(helper.lock);
    helper.toHelper.wait(held, [&] { return helper.open || helper.stop; });
    if (helper.stop) return;
  }
  for (std::uint64_t turn = 0;; ++turn) {
    const std::uint64_t index = helper.index + turn * shared.helperCount;
    if (index >= shared.plan.unitCount()) return;
    const std::size_t slot = static_cast<std::size_t>(turn % SLOTS_PER_HELPER);
    {
      std::unique_lock held(helper.lock);
      helper.toHelper.wait(held, [&] { return helper.stop || !helper.filled[slot]; });
      if (helper.stop) return;
    }
    drawForHelper(shared, shared.plan.unit(index), *helper.slots[slot]);
    const std::lock_guard held(helper.lock);
    helper.filled[slot] = true;
    helper.toWriter.notifyOne();
  }
}

// The helpers that started; stopped and joined however the run ends.
class HelperCrew {
 public:
  explicit HelperCrew(SharedRun& shared, std::size_t wanted) {
    for (std::size_t index = 0; index < wanted; ++index) {
      try {
        helpers_.push_back(std::make_unique<Helper>(shared, index));
      } catch (const std::bad_alloc&) {
        break;
      }
      if (!runtime::startHelperThread(helperBody, helpers_.back().get(), helpers_.back()->thread)) {
        helpers_.pop_back();
        break;
      }
    }
    shared.helperCount = helpers_.size();
    for (const auto& helper : helpers_) {
      const std::lock_guard held(helper->lock);
      helper->open = true;
      helper->toHelper.notifyOne();
    }
  }
  ~HelperCrew() {
    for (const auto& helper : helpers_) {
      const std::lock_guard held(helper->lock);
      helper->stop = true;
      helper->toHelper.notifyOne();
    }
    for (const auto& helper : helpers_) runtime::joinHelperThread(helper->thread);
  }
  HelperCrew(const HelperCrew&) = delete;
  HelperCrew& operator=(const HelperCrew&) = delete;

  std::size_t size() const { return helpers_.size(); }
  Helper& operator[](std::size_t index) { return *helpers_[index]; }

 private:
  std::vector<std::unique_ptr<Helper>> helpers_;
};

void drawAlone(const ChainDraws& chain, const RunPlan& plan, const TextSink& write) {
  LineWriter writer(*chain.labels, std::max(WRITER_BYTES, chain.labels->longest() + LINE_SLACK), &write);
  std::vector<std::uint8_t> states(BLOCK_DRAWS);
  std::uint8_t last = 0;
  for (std::uint64_t index = 0; index < plan.unitCount(); ++index) {
    last = drawUnit(chain, plan.unit(index), last, states.data(), writer);
  }
  writer.flush();
}

void drawWithHelpers(const ChainDraws& chain, SharedRun& shared, HelperCrew& crew, const TextSink& write) {
  LineWriter writer(*chain.labels, std::max(WRITER_BYTES, chain.labels->longest() + LINE_SLACK), &write);
  std::vector<std::uint8_t> states(BLOCK_DRAWS);
  std::uint8_t last = 0;
  const std::size_t helperCount = crew.size();
  for (std::uint64_t index = 0; index < shared.plan.unitCount(); ++index) {
    Helper& helper = crew[static_cast<std::size_t>(index % helperCount)];
    const std::size_t slot = static_cast<std::size_t>(index / helperCount % SLOTS_PER_HELPER);
    {
      std::unique_lock held(helper.lock);
      helper.toWriter.wait(held, [&] { return helper.filled[slot]; });
    }
    const WorkUnit unit = shared.plan.unit(index);
    const DrawnUnit& drawnUnit = *helper.slots[slot];
    const std::uint8_t candidate = unit.continuesSequence() ? chain.candidateIndex[last] : 0;
    if (!drawnUnit.drawn || candidate == NO_CANDIDATE) {
      last = drawUnit(chain, unit, last, states.data(), writer);
    } else {
      if (unit.continuesSequence()) writeBeginning(chain, unit, drawnUnit, candidate, writer);
      writer.flush();
      if (!drawnUnit.text.text().empty()) write(drawnUnit.text.text());
      last = drawnUnit.last;
    }
    const std::lock_guard held(helper.lock);
    helper.filled[slot] = false;
    helper.toHelper.notifyOne();
  }
  writer.flush();
}

}  // namespace

std::size_t plannedHelpers(const ChainDraws& chain, std::size_t threads) {
  const RunPlan plan(chain.shape);
  if (threads <= 1 || plan.unitCount() < SMALL_RUN_UNITS) return 0;
  if (LineWriter::textRoom(*chain.labels, BLOCK_DRAWS, BLOCK_DRAWS) > MOST_SLOT_TEXT) return 0;
  return static_cast<std::size_t>(std::min<std::uint64_t>({threads - 1, MOST_HELPERS, plan.unitCount()}));
}

void drawRun(const ChainDraws& chain, std::size_t threads, const TextSink& write) {
  SharedRun shared(chain);
  const std::size_t wanted = plannedHelpers(chain, threads);
  if (wanted == 0) {
    drawAlone(chain, shared.plan, write);
    return;
  }
  HelperCrew crew(shared, wanted);
  if (crew.size() == 0) {
    drawAlone(chain, shared.plan, write);
    return;
  }
  drawWithHelpers(chain, shared, crew, write);
}

}  // namespace lagsim
