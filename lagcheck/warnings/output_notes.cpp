// Only a reading that completed has a table to note anything about.
#include "lagcheck/warnings/output_notes.h"

#include <string>

namespace lagcheck {

// Compares the counts of a completed reading with the first state and the first lag too wide for
// their columns, and gives a note for each count that reaches its limit, states first. With the
// limit at 10, 10 states name state 10 alone and 12 states name 10-12.
std::vector<Note> findOutputNotes(const FileReading& reading) {
  std::vector<Note> notes;
  if (reading.failed) return notes;
  if (reading.stateCount >= FIRST_STARRED_STATE) {
    const std::string states = reading.stateCount == FIRST_STARRED_STATE
                                   ? "that of state " + std::to_string(FIRST_STARRED_STATE) + " prints"
                                   : "those of states " + std::to_string(FIRST_STARRED_STATE) + "-" +
                                         std::to_string(reading.stateCount) + " print";
    notes.push_back("The state labels in the header of lagtable's table are one digit wide: " + states + " as \"*\".");
  }
  if (reading.lagCount >= FIRST_STARRED_LAG) {
    notes.push_back("The lag numbers of lagtable's table are three digits wide: lag " +
                    std::to_string(FIRST_STARRED_LAG) + " prints as \"***\".");
  }
  return notes;
}

}  // namespace lagcheck
