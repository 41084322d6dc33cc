// Run-time error reports: the message with its values, the report bytes in
// their fixed layout, and the end of the run that follows.
#include "runtime/run_time_error.h"

#include "runtime/platform/platform.h"
#include "runtime/report_additions.h"
#include "runtime/report_text.h"
#include "runtime/statement_kind.h"
#include "runtime/termination.h"

namespace runtime {

namespace {

// Builds a run-time error report and ends the run. raiseRunTimeError records the error here,
// composes the message with whatever the statement's hook adds, passes it to writeErrorReport for
// the framed output, and leaves through endAfterReport. The texts are bounded, so overlong parts
// are cut rather than failing. The frame depends on the statement kind and file name set before
// the error was raised.
std::optional<RunTimeError> lastRaised;

// The four file kinds leave a parenthesis open for writeErrorReport to close after the file name;
// the other labels already end with the line break and dash that introduce the message.
std::string_view labelOf(StatementKind kind) {
  switch (kind) {
    case StatementKind::READ:
      return ": READ(";
    case StatementKind::WRITE:
      return ": WRITE(";
    case StatementKind::OPEN:
      return ": OPEN(";
    case StatementKind::CLOSE:
      return ": CLOSE(";
    case StatementKind::MATH:
      return ": MATH\r\n- ";
    case StatementKind::NONE:
      break;
  }
  return "\r\n- ";
}

// Must list exactly the kinds whose label ends in "(", or the parenthesis and file name no longer
// match.
bool namesFile(StatementKind kind) {
  return kind == StatementKind::READ || kind == StatementKind::WRITE || kind == StatementKind::OPEN ||
         kind == StatementKind::CLOSE;
}

void addMessage(ReportText& message, RunTimeError error, std::initializer_list<MessageValue> values) {
  const MessageValue* next = values.begin();
  for (const char* p = errorMessage(error); *p != '\0'; ++p) {
    // A "{}" with no value left is copied as it stands, and surplus values are ignored. Inserted
    // text is not scanned again, so "{}" inside a value stays.
    if (p[0] == '{' && p[1] == '}' && next != values.end()) {
      switch (next->kind()) {
        case MessageValue::Kind::NUMBER:
          message.addNumber(next->numberValue());
          break;
        case MessageValue::Kind::WORD:
          message.add(next->text());
          break;
        case MessageValue::Kind::INPUT_TEXT:
          message.addInputText(next->text());
          break;
      }
      ++next;
      // Steps past "{", and the loop's own step passes "}": "a{}b" with the number 7 becomes
      // "a7b".
      ++p;
    } else {
      message.add(*p);
    }
  }
}

// The message with what the statement in progress adds around it.
void addMessageInContext(ReportText& message, RunTimeError error, std::initializer_list<MessageValue> values) {
  // Null unless the current statement installed a hook, since setStatementKind clears it.
  const StatementReportHook hook = statementReportHook();
  if (hook == nullptr) {
    addMessage(message, error, values);
    return;
  }
  ReportAdditions additions;
  hook(error, additions);
  if (!additions.lead().empty()) {
    message.add(additions.lead().view());
    message.add(": ");
  }
  addMessage(message, error, values);
  if (!additions.trail().empty()) {
    message.add(": ");
    message.add(additions.trail().view());
  }
  if (additions.placed()) {
    message.add(" (line ");
    message.addNumber(additions.line());
    message.add(", column ");
    message.addNumber(additions.column());
    message.add(')');
  }
}

}  // namespace

// Leaves out the hook's additions. A capacity of 8 keeps at most 7 bytes; a capacity of 0 writes
// nothing and returns 0.
std::size_t composeMessage(RunTimeError error, std::initializer_list<MessageValue> values, char* out,
                           std::size_t capacity) {
  ReportText message(out, capacity);
  addMessage(message, error, values);
  return message.finish();
}

void writeErrorReport(char letter, int number, std::string_view message) {
  // Room for a message of 511 bytes from raiseRunTimeError, a file name of 259 and the fixed parts
  // around them.
  char report[1024];
  ReportText text(report, sizeof report);
  const StatementKind kind = currentStatementKind();
  text.add("\r\nrun-time error ");
  text.add(letter);
  text.addNumber(number);
  text.add(labelOf(kind));
  if (namesFile(kind)) {
    text.add(currentStatementFile());
    // READ on A.TXT gives ": READ(A.TXT)", then a dash on the next line only if a message follows.
    text.add(message.empty() ? ")\r\n" : ")\r\n- ");
  }
  text.add(message);
  text.add("\r\n");
  const std::size_t length = text.finish();
  const auto& platform = platform::activePlatform();
  platform.writeStandard(platform.standardHandle(platform::STANDARD_ERROR), report, length);
}

std::optional<RunTimeError> raisedRunTimeError() { return lastRaised; }

void forgetRaisedRunTimeError() { lastRaised.reset(); }

void raiseRunTimeError(RunTimeError error, std::initializer_list<MessageValue> values) {
  // Set before the report is written, because endAfterReport does not return.
  lastRaised = error;
  char message[512];
  ReportText text(message, sizeof message);
  addMessageInContext(text, error, values);
  const std::size_t length = text.finish();
  writeErrorReport('F', errorNumber(error), std::string_view(message, length));
  endAfterReport();
}

}  // namespace runtime
