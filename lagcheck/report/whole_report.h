// lagcheck's whole report on a file that was read, section by section in
// order: how lagtable reads it, lagtable's report when it fails, the
// warnings, the notes, where the chain settles, and where it goes and when;
// under quiet only lagtable's report and the warnings. Sections are
// separated by an empty line.
#pragma once

#include <string>

#include "lagcheck/report/check_findings.h"
#include "lagcheck/report/settling_report.h"

namespace lagcheck {

struct ReportSettings {
  bool quiet = false;
  int digits = DEFAULT_DIGITS;
};

std::string formatCheckReport(const CheckFindings& findings, const ReportSettings& settings);

}  // namespace lagcheck
