// The one pass over the input: it is read in rounds of large blocks of
// whole lines, the blocks of a round are parsed and counted on several
// threads, each in its own label numbers, and merged in order into the
// run's counts. What a run holds at any time is a round's text and the
// counts, whatever the length of the input. A named file is read by the
// threads themselves, each its own blocks, piece by piece; a stream by the
// calling thread.
#pragma once

#include <cstdio>
#include <string>

#include "lagfit/estimation/count_merger.h"
#include "lagfit/input/input_layout.h"
#include "lagfit/input/state_labels.h"

namespace lagfit {

// The blocks of a file held at a time for each counting thread: its own,
// and room for one completed ahead of an older one that a slower thread is
// still counting.
inline constexpr std::size_t BLOCKS_HELD_PER_THREAD = 2;

struct CountingSettings {
  InputLayout layout;
  std::size_t window = 2;   // the largest distance of the pairs counted
  std::size_t threads = 1;  // at most this many threads count
  std::size_t blockBytes = std::size_t{1} << 20U;
  // A file's blocks are read in pieces of this size, small enough to stay
  // in a processor's own cache between the read and the count.
  std::size_t pieceBytes = std::size_t{128} << 10U;
};

// Reads the stream to its end. Throws InputError, at the line of the first
// in the input, for a line or record longer than --max-label, a malformed
// quote in a table, a record with too few cells, a label outside --states,
// or a label past the most a chain can have.
Tallies countObservations(std::FILE* stream, const CountingSettings& settings, StateLabels& labels);

// The same for a named file that can be read at any place.
Tallies countFileObservations(const std::string& path, const CountingSettings& settings, StateLabels& labels);

}  // namespace lagfit
