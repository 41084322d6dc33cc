// The units of a run as one pipeline of the companions' crew of workers
// (runtime/work_crew.h): each unit is drawn, ahead where it continues a
// sequence, into the slot of the window that its index names, on any
// worker, and the calling thread takes the units in order and writes them.
// The slots are made before the run, so that drawing allocates nothing; a
// slot that cannot be had means a smaller window, and so fewer units drawn
// at once.
#include "lagsim/generation/parallel_drawing.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "lagsim/generation/draw_streams.h"
#include "lagsim/generation/parallel_drawing_testing.h"
#include "runtime/work_crew.h"

namespace lagsim {
namespace {

// Units drawn ahead for each helper: enough that a helper seldom waits for
// the writing thread to free a slot.
constexpr std::size_t SLOTS_PER_HELPER = 4;
constexpr std::size_t MOST_HELPERS = runtime::WorkCrew::MOST_WORKERS - 1;
// Below this many units the threads cost more than they give.
constexpr std::uint64_t SMALL_RUN_UNITS = 4;
// A slot's text above this (lines of more than about 500 bytes) would take
// too much memory for the slots of many helpers.
constexpr std::size_t MOST_SLOT_TEXT = std::size_t{32} << 20U;
constexpr std::size_t WRITER_BYTES = std::size_t{1} << 20U;

// Workers stop drawing ahead when blocks' paths mostly fail to meet.
constexpr std::uint64_t MISSES_BEFORE_GIVING_UP = 4;

class AheadRecord {
 public:
  bool worthDrawingAhead() const {
    const std::uint64_t missed = missed_.load(std::memory_order_relaxed);
    return missed < MISSES_BEFORE_GIVING_UP || missed <= met_.load(std::memory_order_relaxed);
  }
  void note(bool met) { (met ? met_ : missed_).fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> met_{0};
  std::atomic<std::uint64_t> missed_{0};
};

void drawInSlot(const ChainDraws& chain, AheadRecord& record, const WorkUnit& unit, DrawnUnit& drawnUnit) {
  if (unit.continuesSequence() && !record.worthDrawingAhead()) {
    drawnUnit.drawn = false;
    return;
  }
  drawUnitAhead(chain, unit, drawnUnit);
  if (unit.continuesSequence()) record.note(drawnUnit.drawn);
}

// As many slots as can be had, up to `wanted`.
std::vector<std::unique_ptr<DrawnUnit>> makeSlots(const ChainDraws& chain, std::size_t wanted) {
  std::vector<std::unique_ptr<DrawnUnit>> slots;
  try {
    slots.reserve(wanted);
    while (slots.size() < wanted) slots.push_back(std::make_unique<DrawnUnit>(chain));
  } catch (const std::bad_alloc&) {
    // A smaller window.
  }
  return slots;
}

LineWriter writerOf(const ChainDraws& chain, const TextSink& write) {
  return {*chain.labels, std::max(WRITER_BYTES, chain.labels->longest() + LINE_SLACK), &write};
}

void drawAlone(const ChainDraws& chain, const RunPlan& plan, const TextSink& write) {
  LineWriter writer = writerOf(chain, write);
  std::vector<std::uint8_t> states(BLOCK_DRAWS);
  std::uint8_t last = 0;
  for (std::uint64_t index = 0; index < plan.unitCount(); ++index) {
    last = drawUnit(chain, plan.unit(index), last, states.data(), writer);
  }
  writer.flush();
}

void drawOnCrew(const ChainDraws& chain, const RunPlan& plan, std::size_t workers,
                const std::vector<std::unique_ptr<DrawnUnit>>& slots, const TextSink& write) {
  LineWriter writer = writerOf(chain, write);
  std::vector<std::uint8_t> states(BLOCK_DRAWS);
  std::uint8_t last = 0;
  AheadRecord record;
  runtime::WorkCrew crew(workers);
  const std::size_t window = slots.size();
  crew.inOrder(
      static_cast<std::size_t>(plan.unitCount()), window,
      [&](std::size_t index, std::size_t) { drawInSlot(chain, record, plan.unit(index), *slots[index % window]); },
      [&](std::size_t index) {
        const WorkUnit unit = plan.unit(index);
        const DrawnUnit& drawnUnit = *slots[index % window];
        const std::uint8_t candidate = unit.continuesSequence() ? chain.candidateIndex[last] : 0;
        if (!drawnUnit.drawn || candidate == NO_CANDIDATE) {
          last = drawUnit(chain, unit, last, states.data(), writer);
        } else {
          if (unit.continuesSequence()) writeBeginning(chain, unit, drawnUnit, candidate, writer);
          writer.flush();
          if (!drawnUnit.text.text().empty()) write(drawnUnit.text.text());
          last = drawnUnit.last;
        }
        return true;
      });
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
  const RunPlan plan(chain.shape);
  const std::size_t helpers = plannedHelpers(chain, threads);
  const auto slots =
      helpers == 0 ? std::vector<std::unique_ptr<DrawnUnit>>() : makeSlots(chain, SLOTS_PER_HELPER * helpers);
  if (slots.size() < 2) {
    drawAlone(chain, plan, write);
    return;
  }
  drawOnCrew(chain, plan, helpers + 1, slots, write);
}

}  // namespace lagsim
