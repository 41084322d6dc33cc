// The run: the file is read as lagtable reads it, then its own bytes show
// what the reading left and passed over (check_report.h has the report and
// the JSON document).
// The file is only ever read: a missing file is found missing before the
// reading, where lagtable would create it.
#include "lagcheck/check_run.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/streams.h"
#include "lagcheck/reading/file_reading.h"
#include "lagcheck/reading/file_text.h"
#include "lagcheck/report/check_report.h"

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
  const CheckReport report = composeCheckReport(
      reading, *file, path, ReportSettings{options.quiet, options.settings, options.digits, options.json});
  if (options.json && options.jsonPath) {
    cli::OutputDestination destination(options.jsonPath, out);
    destination.write(report.json);
    destination.finish();
  }
  // Without a file of its own the document takes the report's place.
  out << (options.json && !options.jsonPath ? report.json : report.text);
  return report.clean ? cli::STATUS_SUCCESS : cli::STATUS_FAILURE;
}

}  // namespace lagcheck
