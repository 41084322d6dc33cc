// lagcheck's whole report on a file that was read: how lagtable reads it,
// lagtable's report when it fails, the warnings, where the chain settles,
// and where it goes and when; under quiet only lagtable's report and the
// warnings. The report is clean when lagtable succeeds on the file and
// nothing in it looks wrong. With it, when asked, all of it as one JSON
// document (json_document.h), whatever quiet says.
#pragma once

#include <string>

#include "lagcheck/analysis/chain_analysis.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/file_text.h"
#include "lagcheck/report/settling_report.h"

namespace lagcheck {

struct ReportSettings {
  bool quiet = false;
  AnalysisSettings analysis;
  int digits = DEFAULT_DIGITS;
  bool json = false;
};

struct CheckReport {
  std::string text;  // the sections, an empty line between two
  std::string json;  // the JSON document, when asked for
  bool clean = false;
};

CheckReport composeCheckReport(const FileReading& reading, const FileText& file, const std::string& name,
                               const ReportSettings& settings);

}  // namespace lagcheck
