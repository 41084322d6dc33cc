// The notes about the input that the report and the JSON document give:
// what lagfit did or noticed that a user may not expect, and that changes
// neither the counts nor the status of the run.
#pragma once

#include <string>
#include <vector>

#include "lagfit/estimation/count_merger.h"

namespace lagfit {

// labels: by state number, from 0; missingGiven: --missing was given.
std::vector<std::string> inputNotes(const Tallies& tallies, const std::vector<std::string>& labels, bool missingGiven);

}  // namespace lagfit
