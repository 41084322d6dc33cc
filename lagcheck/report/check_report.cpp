// The sections in the order of the report. lagtable's run goes as far as
// it goes: a reading that fails forms no table, a product that traps writes
// none, and only a written table has a limit to show.
#include "lagcheck/report/check_report.h"

#include <optional>
#include <utility>
#include <vector>

#include "lagcheck/analysis/written_precision.h"
#include "lagcheck/reading/reading_layout.h"
#include "lagcheck/report/analyses_report.h"
#include "lagcheck/report/failure_report.h"
#include "lagcheck/report/json_document.h"
#include "lagcheck/report/reading_report.h"
#include "lagcheck/warnings/grid_warnings.h"
#include "lagcheck/warnings/layout_warnings.h"
#include "lagcheck/warnings/output_notes.h"
#include "lagcheck/warnings/table_warnings.h"
#include "lagcheck/warnings/value_warnings.h"
#include "lagcheck/warnings/warnings.h"

namespace lagcheck {

// Gathers all findings before writing any section, so that the text and the flag for a clean file
// rest on the same sorted warnings.
CheckReport composeCheckReport(const FileReading& reading, const FileText& file, const std::string& name,
                               const ReportSettings& settings) {
  const ReadingLayout layout = layOutReading(reading, file);
  AnalysisSettings analysisSettings = settings.analysis;
  // A tolerance given by the user wins; otherwise each row's tolerance comes from the precision of
  // the numbers as read. This must be settled before the value warnings and the analysis, which
  // both use it.
  if (!analysisSettings.tolerance.given) analysisSettings.tolerance.ofRows = tolerancesFromPrecision(reading);
  std::vector<Warning> warnings = findLayoutWarnings(reading, layout, file);
  for (Warning& warning : findValueWarnings(reading, file, analysisSettings.tolerance)) {
    warnings.push_back(std::move(warning));
  }
  // The grid check is handed the warnings found so far, so it has to follow the layout and value
  // checks. Its result is complete before the loop adds to the same list.
  for (Warning& warning : findGridWarnings(readFileGrid(file), file, layout, warnings)) {
    warnings.push_back(std::move(warning));
  }
  std::optional<ChainAnalysis> analysis;
  if (!reading.failed) {
    analysis = analyseChain(reading.matrix, reading.lagCount, analysisSettings);
    for (Warning& warning : findTableWarnings(reading, analysis->table)) warnings.push_back(std::move(warning));
  }
  const bool trapped = analysis && analysis->table.trap;
  const bool failed = reading.failed || trapped;
  // Each finder appended its own group; sorting puts them into one order before anything is
  // printed.
  sortWarnings(warnings);
  const std::vector<Note> notes = findOutputNotes(reading);

  std::vector<std::string> sections;
  if (!settings.quiet) sections.push_back(formatReadingReport(reading, layout, name));
  sections.push_back(formatFailure(reading));
  if (analysis) sections.push_back(formatTrap(analysis->table));
  // Notes do not count against a clean file, and quiet does not change the answer.
  const bool clean = !failed && warnings.empty();
  // "No warnings" would read as good news beside lagtable's report.
  if (!warnings.empty() || (!settings.quiet && !failed)) sections.push_back(formatWarnings(warnings));
  // When nothing failed, the reading succeeded and analysis was filled above, so it can be
  // dereferenced here.
  if (!settings.quiet && !failed) {
    sections.push_back(formatNotes(notes));
    sections.push_back(formatSettlingReport(*analysis, settings.digits));
    for (std::string& section : formatAnalysesSections(*analysis, settings.digits)) {
      sections.push_back(std::move(section));
    }
  }

  CheckReport report;
  report.clean = clean;
  if (settings.json) {
    report.json =
        formatJsonDocument({name, &reading, &layout, &warnings, &notes, analysis ? &*analysis : nullptr, clean});
  }
  for (const std::string& section : sections) {
    // Formatters return an empty string for a section that does not apply. Skipping it here keeps
    // stray blank lines out of the text.
    if (section.empty()) continue;
    report.text += (report.text.empty() ? "" : "\n") + section;
  }
  return report;
}

}  // namespace lagcheck
