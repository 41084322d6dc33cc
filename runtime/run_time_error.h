// The one failure path of every statement: raiseRunTimeError writes the
// numbered report to standard error and ends the run through the exit
// sequence. It never returns to its caller.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "runtime/error_table.h"

namespace runtime {

// A value shown in an error message, in place of the next "{}".
class MessageValue {
 public:
  // A number, in decimal.
  static MessageValue number(std::int64_t value) { return MessageValue(Kind::NUMBER, value, {}); }
  // A word of the system's own, shown as it stands.
  static MessageValue word(std::string_view text) { return MessageValue(Kind::WORD, 0, text); }
  // Text taken from the input: shown between apostrophes, with every byte
  // outside printable ASCII as an escape and long texts cut.
  static MessageValue inputText(std::string_view text) { return MessageValue(Kind::INPUT_TEXT, 0, text); }

  enum class Kind : std::uint8_t { NUMBER, WORD, INPUT_TEXT };
  Kind kind() const { return kind_; }
  std::int64_t numberValue() const { return number_; }
  std::string_view text() const { return text_; }

 private:
  MessageValue(Kind kind, std::int64_t number, std::string_view text) : kind_(kind), number_(number), text_(text) {}
  Kind kind_;
  std::int64_t number_;
  std::string_view text_;
};

[[noreturn]] void raiseRunTimeError(RunTimeError error, std::initializer_list<MessageValue> values = {});

// The error of the report raiseRunTimeError last wrote in this run-time,
// for a program that runs the run-time inside itself and needs to know why
// a run ended; nothing before any. A fresh run-time forgets it.
std::optional<RunTimeError> raisedRunTimeError();
void forgetRaisedRunTimeError();

// Writes a report of the run-time error layout with any letter and message;
// the floating-point trap handler uses it with "M".
void writeErrorReport(char letter, int number, std::string_view message);

// The message of an error with its "{}" places filled; at most capacity - 1
// bytes, zero-terminated. Returns the length.
std::size_t composeMessage(RunTimeError error, std::initializer_list<MessageValue> values, char* out,
                           std::size_t capacity);

}  // namespace runtime
