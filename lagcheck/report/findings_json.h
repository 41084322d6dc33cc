// Everything lagcheck finds about a file as one JSON document, for scripts
// (--json). Its top-level keys, in this order, are the ones lagcheck(1)
// documents: reading, warnings, notes, outcome, classes, states,
// stationary, limits, settling, absorption, passage_times and
// recurrence_times. States and classes are numbered from 1 as in the text
// report; every number is written so that it reads back as the same double.
// The keys of the analyses hold null when the chain was not analysed, and
// outcome says why.
#pragma once

#include <string>

#include "lagcheck/report/check_findings.h"

namespace lagcheck {

std::string formatJsonDocument(const CheckFindings& findings);

}  // namespace lagcheck
