// The units in the order of the output.
#include "lagsim/generation/run_plan.h"

#include <algorithm>

#include "lagsim/generation/draw_streams.h"

namespace lagsim {

// Computes any unit from its index alone, so threads can take units in any order without a shared
// position.
std::uint64_t WorkUnit::block() const { return firstDraw / BLOCK_DRAWS; }

RunPlan::RunPlan(const RunShape& shape) : shape_(shape) {
  const std::uint64_t draws = shape.drawsPerSequence();
  if (draws <= BLOCK_DRAWS) {
    // The sequence must have at least 1 draw. With 20000 draws each, 65536 / 20000 gives 3
    // sequences a unit, so 10 sequences make 4 units, the last of 1.
    sequencesPerUnit_ = BLOCK_DRAWS / draws;
    unitCount_ = (shape.sequences + sequencesPerUnit_ - 1) / sequencesPerUnit_;
  } else {
    blocksPerSequence_ = (draws + BLOCK_DRAWS - 1) / BLOCK_DRAWS;
    unitCount_ = shape.sequences * blocksPerSequence_;
  }
}

WorkUnit RunPlan::unit(std::uint64_t index) const {
  WorkUnit unit;
  const std::uint64_t draws = shape_.drawsPerSequence();
  if (sequencesPerUnit_ > 0) {
    unit.firstSequence = index * sequencesPerUnit_;
    unit.sequenceCount = std::min(sequencesPerUnit_, shape_.sequences - unit.firstSequence);
    unit.drawCount = static_cast<std::size_t>(draws);
    return unit;
  }
  unit.firstSequence = index / blocksPerSequence_;
  // With 100000 draws, 2 blocks a sequence, index 3 is sequence 1 from draw 65536, with 34464
  // draws.
  unit.firstDraw = index % blocksPerSequence_ * BLOCK_DRAWS;
  unit.drawCount = static_cast<std::size_t>(std::min(BLOCK_DRAWS, draws - unit.firstDraw));
  return unit;
}

}  // namespace lagsim
