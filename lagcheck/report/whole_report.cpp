// The sections in the order of the report. lagtable's run goes as far as
// it goes: a reading that fails forms no table, a product that traps writes
// none, and only a written table has a limit to show.
#include "lagcheck/report/whole_report.h"

#include <utility>
#include <vector>

#include "lagcheck/report/analyses_report.h"
#include "lagcheck/report/failure_report.h"
#include "lagcheck/report/reading_report.h"

namespace lagcheck {

std::string formatCheckReport(const CheckFindings& findings, const ReportSettings& settings) {
  const FileReading& reading = *findings.reading;
  const bool failed = findings.lagtableFails();
  std::vector<std::string> sections;
  if (!settings.quiet) sections.push_back(formatReadingReport(reading, findings.layout, findings.name));
  sections.push_back(formatFailure(reading));
  if (findings.analysis) sections.push_back(formatTrap(findings.analysis->table));
  // "No warnings" would read as good news beside lagtable's report.
  if (!findings.warnings.empty() || (!settings.quiet && !failed)) {
    sections.push_back(formatWarnings(findings.warnings));
  }
  if (!settings.quiet && !failed) {
    const StateNaming labels(findings.stateNames);
    sections.push_back(formatNotes(findings.notes));
    sections.push_back(formatSettlingReport(*findings.analysis, settings.digits, labels));
    for (std::string& section : formatAnalysesSections(*findings.analysis, settings.digits, labels)) {
      sections.push_back(std::move(section));
    }
  }
  std::string text;
  for (const std::string& section : sections) {
    if (section.empty()) continue;
    text += (text.empty() ? "" : "\n") + section;
  }
  return text;
}

}  // namespace lagcheck
