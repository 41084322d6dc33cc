// How a run is cut into units of work, the same for any number of
// threads: short sequences in groups of whole ones, of at most BLOCK_DRAWS
// draws together, and a longer sequence block by block, so that every unit
// draws from streams of its own (draw_streams.h). A unit that continues a
// sequence starts from the last state of the unit before it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lagsim {

struct RunShape {
  std::uint64_t sequences = 1;
  std::uint64_t length = 1;  // states written of each sequence, at least 1
  std::uint64_t burnIn = 0;  // draws before each sequence's first written state

  std::uint64_t drawsPerSequence() const { return burnIn + length; }
};

// Draws firstDraw to firstDraw + drawCount - 1 of each of the sequences.
struct WorkUnit {
  std::uint64_t firstSequence = 0;
  std::uint64_t sequenceCount = 1;
  std::uint64_t firstDraw = 0;
  std::size_t drawCount = 0;  // at most BLOCK_DRAWS

  bool continuesSequence() const { return firstDraw > 0; }
  std::uint64_t block() const;
};

class RunPlan {
 public:
  explicit RunPlan(const RunShape& shape);

  const RunShape& shape() const { return shape_; }
  std::uint64_t unitCount() const { return unitCount_; }
  WorkUnit unit(std::uint64_t index) const;

 private:
  RunShape shape_;
  std::uint64_t sequencesPerUnit_ = 0;  // for short sequences, else 0
  std::uint64_t blocksPerSequence_ = 0;
  std::uint64_t unitCount_ = 0;
};

}  // namespace lagsim
