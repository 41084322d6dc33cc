// F7.4 fields edited ahead of the row statements that write them. The driver
// knows the list of matrix blocks its row records will write; a helper
// thread edits their fields in that order into a ring of texts while the
// main thread runs the statements and writes the records, and each row
// statement is handed the text of its block (writeMatrixRows). Editing is a
// pure function of the values, so the records hold the same bytes either
// way, and the files are written only by the main thread, in the same order
// and the same blocks. A statement that gets no text (no helper could be
// started, or the list is used up) edits its own fields.
#pragma once

#include <cstdint>

#include "textio/format/edited_fields.h"

namespace lagtable {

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

// The fields of the next block of the list, waiting while the helper edits
// them; no text when no helper runs or the list is used up. The text stays
// valid until releaseFieldsEditedAhead.
textio::EditedFields takeFieldsEditedAhead();

// The text takeFieldsEditedAhead gave last is used: the helper may edit into
// its place. Nothing when no text is held.
void releaseFieldsEditedAhead();

}  // namespace lagtable
