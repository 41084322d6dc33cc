// The run: the file is read as lagtable reads it, then its own bytes show
// what the reading left and passed over; the warnings come from the reading,
// the values, a lenient look over the whole file and lagtable's table, and
// the analyses from the matrix as read. The report room writes what was
// found (whole_report.h, findings_json.h).
// The file is only ever read: a missing file is found missing before the
// reading, where lagtable would create it.
#include "lagcheck/check_run.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/state_map.h"
#include "cli/streams.h"
#include "lagcheck/analysis/written_precision.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/file_text.h"
#include "lagcheck/report/findings_json.h"
#include "lagcheck/report/first_passage_file.h"
#include "lagcheck/report/whole_report.h"
#include "lagcheck/warnings/grid_warnings.h"
#include "lagcheck/warnings/layout_warnings.h"
#include "lagcheck/warnings/output_notes.h"
#include "lagcheck/warnings/table_warnings.h"
#include "lagcheck/warnings/value_warnings.h"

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

void append(std::vector<Warning>& warnings, std::vector<Warning> more) {
  for (Warning& warning : more) warnings.push_back(std::move(warning));
}

// The states of --committor, numbered from 0, each within the chain's.
CommittorSets committorSetsOf(const CommittorStates& states, std::size_t order) {
  CommittorSets sets;
  for (const auto& [given, found] : {std::pair{&states.from, &sets.from}, std::pair{&states.to, &sets.to}}) {
    for (int state : *given) {
      if (static_cast<std::size_t>(state) > order) {
        throw cli::UsageError("option '--committor' names state " + std::to_string(state) + ", and the chain has " +
                              std::to_string(order) + (order == 1 ? " state" : " states"));
      }
      found->push_back(static_cast<std::size_t>(state) - 1);
    }
  }
  return sets;
}

CheckFindings findAll(const FileReading& reading, const FileText& file, const CheckOptions& options) {
  CheckFindings findings;
  findings.name = options.inputPath;
  findings.reading = &reading;
  findings.layout = layOutReading(reading, file);
  AnalysisSettings settings = options.settings;
  if (!settings.tolerance.given) settings.tolerance.ofRows = tolerancesFromPrecision(reading);
  if (options.committor && !reading.failed && reading.matrix.order > 0) {
    settings.committor = committorSetsOf(*options.committor, reading.matrix.order);
  }
  findings.warnings = findLayoutWarnings(reading, findings.layout, file);
  append(findings.warnings, findValueWarnings(reading, file, settings.tolerance));
  append(findings.warnings, findGridWarnings(readFileGrid(file), file, findings.layout, findings.warnings));
  if (!reading.failed) {
    findings.analysis = analyseChain(reading.matrix, reading.lagCount, settings);
    append(findings.warnings, findTableWarnings(reading, *findings.analysis));
  }
  // The map names the states of the chain read; without one there is
  // nothing to name.
  if (options.labelsPath && !reading.failed && reading.matrix.order > 0) {
    findings.stateNames = cli::loadStateMap(*options.labelsPath, reading.matrix.order);
  }
  sortWarnings(findings.warnings);
  findings.notes = findOutputNotes(reading);
  findings.clean = !findings.lagtableFails() && findings.warnings.empty();
  return findings;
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
  const CheckFindings findings = findAll(reading, *file, options);
  if (options.json && options.jsonPath) {
    cli::OutputDestination destination(options.jsonPath, out);
    destination.write(formatJsonDocument(findings));
    destination.finish();
  }
  const bool tableInPlaceOfReport = options.firstPassagePath == cli::STANDARD_INPUT_OPERAND;
  const auto skipped = findings.skipped();
  if (options.firstPassagePath && !skipped) {
    cli::OutputDestination destination(options.firstPassagePath, out);
    writeFirstPassageTable(findings.analysis->chain, findings.analysis->lagCount,
                           [&](std::string_view record) { destination.write(record); });
    destination.finish();
  }
  // Without a file of its own the document takes the report's place.
  if (options.json && !options.jsonPath) {
    out << formatJsonDocument(findings);
  } else if (!tableInPlaceOfReport) {
    out << formatCheckReport(findings, {options.quiet, options.digits});
  }
  if (options.firstPassagePath && skipped) {
    throw cli::RunFailure("no first-passage table: " + std::string(skipReasonText(*skipped)));
  }
  return findings.clean ? cli::STATUS_SUCCESS : cli::STATUS_FAILURE;
}

}  // namespace lagcheck
