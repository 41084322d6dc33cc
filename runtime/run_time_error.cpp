// Run-time error reports: the message with its values, the report bytes in
// their fixed layout, and the end of the run that follows.
#include "runtime/run_time_error.h"

#include <cstring>

#include "runtime/platform/platform.h"
#include "runtime/statement_kind.h"
#include "runtime/termination.h"

namespace runtime {

namespace {

// Longest piece of an input text a message shows; the rest is cut with "...".
constexpr std::size_t SHOWN_INPUT_BYTES = 40;

// A bounded text under construction; what does not fit is dropped.
class TextBuilder {
 public:
  TextBuilder(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  void add(char c) {
    if (length_ + 1 < capacity_) out_[length_++] = c;
  }
  void add(std::string_view text) {
    for (char c : text) add(c);
  }
  void addNumber(std::int64_t value) {
    char digits[24];
    int count = 0;
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) add('-');
    while (count > 0) add(digits[--count]);
  }
  void addInputText(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    add('\'');
    for (std::size_t i = 0; i < text.size() && i < SHOWN_INPUT_BYTES; ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte == '\\' || byte == '\'') {
        add('\\');
        add(static_cast<char>(byte));
      } else if (byte >= 0x20 && byte < 0x7F) {
        add(static_cast<char>(byte));
      } else {
        add("\\x");
        add(HEX[byte >> 4]);
        add(HEX[byte & 0xF]);
      }
    }
    if (text.size() > SHOWN_INPUT_BYTES) add("...");
    add('\'');
  }
  std::size_t finish() {
    if (capacity_ > 0) out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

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

bool namesFile(StatementKind kind) {
  return kind == StatementKind::READ || kind == StatementKind::WRITE || kind == StatementKind::OPEN ||
         kind == StatementKind::CLOSE;
}

}  // namespace

std::size_t composeMessage(RunTimeError error, std::initializer_list<MessageValue> values, char* out,
                           std::size_t capacity) {
  TextBuilder message(out, capacity);
  const MessageValue* next = values.begin();
  for (const char* p = errorMessage(error); *p != '\0'; ++p) {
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
      ++p;
    } else {
      message.add(*p);
    }
  }
  return message.finish();
}

void writeErrorReport(char letter, int number, std::string_view message) {
  char report[1024];
  TextBuilder text(report, sizeof report);
  const StatementKind kind = currentStatementKind();
  text.add("\r\nrun-time error ");
  text.add(letter);
  text.addNumber(number);
  text.add(labelOf(kind));
  if (namesFile(kind)) {
    text.add(currentStatementFile());
    text.add(message.empty() ? ")\r\n" : ")\r\n- ");
  }
  text.add(message);
  text.add("\r\n");
  const std::size_t length = text.finish();
  const auto& platform = platform::activePlatform();
  platform.writeStandard(platform.standardHandle(platform::STANDARD_ERROR), report, length);
}

void raiseRunTimeError(RunTimeError error, std::initializer_list<MessageValue> values) {
  char message[512];
  const std::size_t length = composeMessage(error, values, message, sizeof message);
  writeErrorReport('F', errorNumber(error), std::string_view(message, length));
  endAfterReport();
}

}  // namespace runtime
