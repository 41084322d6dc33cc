// What the statement in progress adds to the message of a report it raises,
// whichever layer raises it: a lead that names what it was doing ("row 2,
// value 2"), a trail that says more after the message ("row 2 needs 2
// values, 1 was read"), and the place in its file the report is about. The
// statement sets its hook when it starts its work and clears it at its end;
// every statement kind that is set clears it too, so a report never carries
// the additions of a statement that is over. The run-time error report puts
// them around the message of the error table, in one layout:
//   <lead>: <message>: <trail> (line L, column C)
#pragma once

#include <cstdint>

#include "runtime/error_table.h"
#include "runtime/report_text.h"

namespace runtime {

class ReportAdditions {
 public:
  ReportAdditions() : lead_(leadText_, sizeof leadText_), trail_(trailText_, sizeof trailText_) {}
  ReportAdditions(const ReportAdditions&) = delete;
  ReportAdditions& operator=(const ReportAdditions&) = delete;

  ReportText& lead() { return lead_; }
  ReportText& trail() { return trail_; }
  // The report is about the byte at this line and column (both from 1).
  void placeAt(std::int64_t line, std::int64_t column) {
    line_ = line;
    column_ = column;
  }

  const ReportText& lead() const { return lead_; }
  const ReportText& trail() const { return trail_; }
  bool placed() const { return line_ > 0; }
  std::int64_t line() const { return line_; }
  std::int64_t column() const { return column_; }

 private:
  static constexpr std::size_t TEXT_CAPACITY = 128;
  char leadText_[TEXT_CAPACITY] = {};
  char trailText_[TEXT_CAPACITY] = {};
  ReportText lead_;
  ReportText trail_;
  std::int64_t line_ = 0;
  std::int64_t column_ = 0;
};

// Called while a report is formed, with the error being raised; fills in
// what the statement adds. It must not raise an error itself.
using StatementReportHook = void (*)(RunTimeError error, ReportAdditions& additions);

// The hook of the statement in progress; null for none.
void setStatementReportHook(StatementReportHook hook);
StatementReportHook statementReportHook();

}  // namespace runtime
