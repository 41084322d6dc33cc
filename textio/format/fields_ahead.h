// F7.4 fields edited ahead of the statements that write them. When the
// coming statements will write a known list of matrix blocks (writeMatrixRows),
// a helper thread edits their fields in that order into a ring of texts while
// the main thread runs the statements and writes the records; a statement
// whose block is the next one of the list copies its fields from the ring.
// Editing is a pure function of the values, so the records hold the same
// bytes either way, and the files are written only by the main thread, in
// the same order and the same blocks. A statement that finds no text ahead
// (no helper could be started, the list is used up, another block) edits
// its own fields.
#pragma once

#include <cstdint>

namespace textio {

// Starts a helper that edits the F7.4 fields of the leading order by order
// block of each of the count matrices, row by row, all with the given leading
// dimension; the matrices must stay as they are while it runs. No helper is
// started for a small amount of work, on one processor, or when the system
// cannot start a thread. A helper already running is stopped first.
void editFieldsAhead(const double* const* matrices, std::int32_t count, std::int32_t leadingDimension,
                     std::int32_t order);

// Stops the helper, if one is running, and waits until it has ended. The
// exit sequence does the same when the run ends.
void stopEditingAhead();

// The text of the fields of the whole block when it is the next of the list,
// waiting while the helper edits it; null otherwise. The text stays valid
// until releaseFieldsEditedAhead.
const char* fieldsEditedAhead(const double* matrix, std::int32_t leadingDimension, std::int32_t order);

// The text fieldsEditedAhead gave last is used: the helper may edit into its
// place, and the next block of the list becomes the next.
void releaseFieldsEditedAhead();

}  // namespace textio
