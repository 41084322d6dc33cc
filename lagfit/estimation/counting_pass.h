// The one pass over the input: it is read in rounds of large blocks of
// whole lines, the blocks of a round are parsed and counted on several
// threads, each in its own label numbers, and merged in order into the
// run's counts. What a run holds at any time is a round's text and the
// counts, whatever the length of the input. A named file is read by the
// threads themselves, each its own blocks, piece by piece; a stream by the
// calling thread. The pairs of lags beyond the near ones are swept from the
// whole input in order once its blocks are merged (far_lag_sweep.h).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "lagfit/estimation/count_merger.h"
#include "lagfit/estimation/observation_log.h"
#include "lagfit/input/input_layout.h"
#include "lagfit/input/state_labels.h"
#include "lagfit/progress/progress_line.h"

namespace lagfit {

// The blocks of a file held at a time for each counting thread: its own,
// and room for one completed ahead of an older one that a slower thread is
// still counting.
inline constexpr std::size_t BLOCKS_HELD_PER_THREAD = 2;

// The lags a block counts observation by observation, at most.
inline constexpr std::size_t NEAR_LAGS = 16;

struct CountingSettings {
  InputLayout layout;
  std::size_t window = 2;   // the largest distance of the pairs counted
  std::size_t threads = 1;  // at most this many threads count
  // The lags beyond this many are swept from the whole input in order.
  std::size_t nearLags = NEAR_LAGS;
  // More counts made from the whole input in order, the caller's.
  OrderedCounts* alsoCounting = nullptr;
  // Told of the bytes read, where given.
  ProgressLine* progress = nullptr;
  std::size_t blockBytes = std::size_t{1} << 20U;
  // A file's blocks are read in pieces of this size, small enough to stay
  // in a processor's own cache between the read and the count.
  std::size_t pieceBytes = std::size_t{128} << 10U;
};

// The lags a block of these settings counts.
std::size_t nearWindowOf(const CountingSettings& settings);

// What a pass found: the input as one part with its edges open, in the
// numbers of the labels, and the values of the --by column at its ends.
struct CountedInput {
  explicit CountedInput(PartCounts counted) : part(std::move(counted)) {}
  PartCounts part;
  std::optional<std::string> firstByValue;
  std::string lastByValue;
  // The input began with a UTF-8 byte-order mark, which was skipped.
  bool byteOrderMark = false;
};

// Reads the stream to its end. Throws InputError, at the line of the first
// in the input, for a line or record longer than --max-label, a malformed
// quote in a table, a record with too few cells, a label outside --states,
// or a label past the most a chain can have.
CountedInput countStream(std::FILE* stream, const CountingSettings& settings, StateLabels& labels);

// The same for a named file that can be read at any place.
CountedInput countFile(const std::string& path, const CountingSettings& settings, StateLabels& labels);

// The counts of one input on its own: its part with the edges closed.
Tallies closedCounts(const CountedInput& counted);

// countStream and countFile, closed.
Tallies countObservations(std::FILE* stream, const CountingSettings& settings, StateLabels& labels);
Tallies countFileObservations(const std::string& path, const CountingSettings& settings, StateLabels& labels);

}  // namespace lagfit
