// The run: the file is read as lagtable reads it, then its own bytes show
// what the reading left and passed over; the report has a section for how
// it was read, lagtable's report if the reading fails, the warnings, and
// where the chain settles. Under --quiet only lagtable's report and the
// warnings are printed. The file is only ever read: a missing file is
// found missing before the reading, where lagtable would create it.
#include "check/check_run.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "check/chain_analysis.h"
#include "check/file_reading.h"
#include "check/file_text.h"
#include "check/layout_warnings.h"
#include "check/reading_layout.h"
#include "check/reading_report.h"
#include "check/settling_report.h"
#include "check/value_warnings.h"
#include "check/warnings.h"
#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/streams.h"

namespace lagcheck {
namespace {

// Why the file is missing, or nothing when it is there.
std::optional<std::string> missingFile(const std::string& path) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::status(path, error))) return std::nullopt;
  if (error && error != std::errc::no_such_file_or_directory) return std::nullopt;
  const bool dangling = std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
  return "cannot open " + path + ": " +
         (dangling ? "it is a link to a file that does not exist" : cli::systemReason(ENOENT));
}

}  // namespace

int runCheck(const CheckOptions& options, std::ostream& out) {
  const std::string& path = options.inputPath;
  if (const auto missing = missingFile(path)) throw cli::RunFailure(*missing);
  const FileReading reading = readAsLagtable(path);
  // When the open failed nothing was read, and no byte is needed.
  std::optional<FileText> file = FileText({});
  if (!reading.statements.empty()) file = loadFileText(path);
  if (!file) throw cli::RunFailure("cannot read " + path);
  const ReadingLayout layout = layOutReading(reading, *file);
  std::vector<Warning> warnings = findLayoutWarnings(reading, layout, *file);
  for (Warning& warning : findValueWarnings(reading, *file, options.settings.tolerance)) {
    warnings.push_back(std::move(warning));
  }
  const bool clean = !reading.failed && warnings.empty();

  std::vector<std::string> sections;
  if (!options.quiet) sections.push_back(formatReadingReport(reading, layout, path));
  sections.push_back(formatFailure(reading));
  // "No warnings" would read as good news beside lagtable's report.
  if (!warnings.empty() || (!options.quiet && !reading.failed)) sections.push_back(formatWarnings(std::move(warnings)));
  if (!options.quiet && !reading.failed) {
    sections.push_back(formatSettlingReport(analyseChain(reading.matrix, reading.lagCount, options.settings)));
  }
  bool first = true;
  for (const std::string& section : sections) {
    if (section.empty()) continue;
    out << (first ? "" : "\n") << section;
    first = false;
  }
  return clean ? cli::STATUS_SUCCESS : cli::STATUS_FAILURE;
}

}  // namespace lagcheck
