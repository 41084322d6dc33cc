// The reading of the transition matrix file "TPM.TXT": the two counts, a
// check that they fit the tables, and the rows of the matrix, each statement
// with the names its reports give its items. The tool and its checker read
// the file through this one procedure, so both take the same values and
// raise the same reports.
#pragma once

#include <cstdint>

#include "lagtable/transition_matrix.h"

namespace lagtable {

// Opens unit 62 on TPM.TXT, reads N and NLAG, ends the run with 6510 when
// either is beyond the tables, reads rows 1 to N into the leading N by N
// block of tpm, and closes the unit. Entries that receive no value keep what
// tpm held. Every failure ends the run through its report.
void readTransitionFile(std::int32_t& stateCount, std::int32_t& lagCount, TransitionMatrix& tpm);

}  // namespace lagtable
