// The report's lines as the run-time wrote them, indented under a lead.
#include "lagcheck/report/failure_report.h"

#include <vector>

namespace lagcheck {
namespace {

std::string failureSection(const std::string& lead, const std::vector<std::string>& report) {
  std::string out = lead + "\n";
  for (const std::string& line : report) out += "  " + line + "\n";
  return out;
}

}  // namespace

std::string formatFailure(const FileReading& reading) {
  if (!reading.failed) return {};
  return failureSection("lagtable stops with this report:", reading.failureReport);
}

std::string formatTrap(const TableOutcome& table) {
  if (!table.trap) return {};
  return failureSection("lagtable stops with this report as it forms lag " + std::to_string(table.trap->lag) + ":",
                        table.trap->report);
}

}  // namespace lagcheck
