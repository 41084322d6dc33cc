// Everything lagcheck finds about a file as one JSON document, for scripts
// (--json). Its top-level keys, in this order, are the ones lagcheck(1)
// documents and keeps: reading, warnings, notes, outcome, classes, states,
// stationary, limits, settling, absorption, passage_times and
// recurrence_times. States and classes are numbered from 1 as in the text
// report; every number is written so that it reads back as the same double.
// The keys of the analyses hold null when the chain was not analysed, and
// outcome says why.
#pragma once

#include <string>
#include <vector>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/reading_layout.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

struct JsonFindings {
  std::string name;  // the file as named
  const FileReading* reading = nullptr;
  const ReadingLayout* layout = nullptr;
  const std::vector<Warning>* warnings = nullptr;
  const std::vector<Note>* notes = nullptr;
  const ChainAnalysis* analysis = nullptr;  // nothing when the reading failed; with lagtable's table
  bool clean = false;                       // lagtable succeeds and nothing looks wrong
};

std::string formatJsonDocument(const JsonFindings& findings);

}  // namespace lagcheck
