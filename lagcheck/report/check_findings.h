// What one run of lagcheck found about a file, as the report and the JSON
// document print it: the reading and its layout, the warnings in the order
// of the file, the notes, and the analyses with their verdicts when lagtable
// reads the file. The run (lagcheck/check_run.cpp) finds them; the report
// room only writes them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/reading_layout.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

struct CheckFindings {
  std::string name;  // the file as named
  const FileReading* reading = nullptr;
  ReadingLayout layout;
  std::vector<Warning> warnings;  // in the order of the file
  std::vector<Note> notes;
  std::optional<ChainAnalysis> analysis;  // nothing when the reading failed; with lagtable's table
  bool clean = false;                     // lagtable succeeds and nothing looks wrong
  // The names of the states, from lagfit's state map; none without one.
  std::vector<std::string> stateNames;

  // lagtable fails on the file: in its reading, or in the product of a lag.
  bool lagtableFails() const { return reading->failed || (analysis && analysis->table.trap); }
  // Why the analyses are not stated, or nothing when they are.
  std::optional<SkipReason> skipped() const {
    return analysis ? analysis->skipped : std::optional<SkipReason>(SkipReason::LAGTABLE_FAILS);
  }
};

}  // namespace lagcheck
