// The JSON writer (rules in json_writer.h).
#include "cli/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "cli/json_writer_testing.h"

namespace cli {
namespace {

// The length of the valid UTF-8 sequence at the start of text, or 0 when
// its first byte begins none.
std::size_t utf8SequenceLength(std::string_view text) {
  // Neither this nor the read of the lead byte checks the length, so text must not be empty;
  // continuation tests the size before it reads.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  const auto continuation = [&](std::size_t at, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return at < text.size() && byte(at) >= low && byte(at) <= high;
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms of ASCII, and 80 to BF only continue a sequence, so
  // they fall through to 0.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // No overlong forms (E0 80-9F) and no surrogates (ED A0-BF).
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    // E2 82 AC gives 3, while E2 82 at the end of the text gives 0, and jsonString then escapes
    // the two bytes one at a time.
    return continuation(1, low, high) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // Nothing overlong (F0 80-8F) and nothing beyond U+10FFFF (F4 90-BF).
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

void misuse(const char* what) { throw std::logic_error(std::string("JSON writer: ") + what); }

}  // namespace

std::string jsonString(std::string_view text) {
  constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
  std::string quoted = "\"";
  // Each pass takes one byte or one whole UTF-8 sequence off the front, so length must be at least
  // 1 on every branch or the loop would not end.
  while (!text.empty()) {
    const char c = text.front();
    const auto byte = static_cast<unsigned char>(c);
    std::size_t length = 1;
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20) {
      switch (c) {
        case '\b':
          quoted += "\\b";
          break;
        case '\f':
          quoted += "\\f";
          break;
        case '\n':
          quoted += "\\n";
          break;
        case '\r':
          quoted += "\\r";
          break;
        case '\t':
          quoted += "\\t";
          break;
        default:
          quoted += "\\u00";
          quoted += HEX_DIGITS[byte >> 4U];
          quoted += HEX_DIGITS[byte & 15U];
      }
    } else if (byte < 0x80) {
      quoted += c;
    } else if ((length = utf8SequenceLength(text)) != 0) {
      quoted += text.substr(0, length);
    } else {
      // The byte as a lone low surrogate, U+DC80 to U+DCFF: no valid UTF-8
      // gives one, so a reader maps it back to the byte.
      quoted += "\\uDC";
      quoted += HEX_DIGITS[byte >> 4U];
      quoted += HEX_DIGITS[byte & 15U];
      // The failed test above left 0 here. Only one byte is dropped, so that a valid sequence
      // right after it is still found.
      length = 1;
    }
    text.remove_prefix(length);
  }
  return quoted + '"';
}

std::string jsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  // The shortest form of a double has at most 24 characters, as in -2.2250738585072014e-308, so
  // the result's error code needs no test.
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return {digits.data(), result.ptr};
}

void JsonWriter::newLine() {
  out_ += '\n';
  out_.append(2 * levels_.size(), ' ');
}

// Runs before every value, containers included. In an array it writes the comma and line break; in
// an object key has already written them, so a value only turns keyDue back on.
void JsonWriter::beforeValue() {
  if (levels_.empty()) {
    if (documentWritten_) misuse("a second value after the document");
    documentWritten_ = true;
    return;
  }
  Level& level = levels_.back();
  if (level.isObject) {
    if (level.keyDue) misuse("a value where a key is due");
    level.keyDue = true;
    return;
  }
  if (!level.empty) out_ += level.oneLine ? ", " : ",";
  if (!level.oneLine) newLine();
  level.empty = false;
}

void JsonWriter::key(std::string_view name) {
  // keyDue is false between a key and its value, so two keys in a row are refused here.
  if (levels_.empty() || !levels_.back().isObject || !levels_.back().keyDue)
    misuse("a key outside an object's members");
  Level& level = levels_.back();
  if (!level.empty) out_ += level.oneLine ? ", " : ",";
  if (!level.oneLine) newLine();
  level.empty = false;
  level.keyDue = false;
  out_ += jsonString(name);
  out_ += ": ";
}

// beforeValue must come before the push, as the comma and the key's turn belong to the container
// around the new one. ONE_LINE passes down to all that is inside, even where LINES is asked for.
void JsonWriter::begin(bool isObject, JsonLayout layout) {
  beforeValue();
  const bool oneLine = layout == JsonLayout::ONE_LINE || (!levels_.empty() && levels_.back().oneLine);
  levels_.push_back({isObject, oneLine});
  out_ += isObject ? '{' : '[';
}

// The level is copied and popped before the line break, as newLine indents by the levels still
// open: with two open, the closing bracket goes 2 spaces in. An empty container gets no break.
void JsonWriter::end(bool isObject) {
  if (levels_.empty() || levels_.back().isObject != isObject) misuse("a container closed that is not open");
  const Level level = levels_.back();
  if (isObject && !level.keyDue) misuse("an object closed after a key without its value");
  levels_.pop_back();
  if (!level.empty && !level.oneLine) newLine();
  out_ += isObject ? '}' : ']';
}

void JsonWriter::beginObject(JsonLayout layout) { begin(true, layout); }
void JsonWriter::endObject() { end(true); }
void JsonWriter::beginArray(JsonLayout layout) { begin(false, layout); }
void JsonWriter::endArray() { end(false); }

void JsonWriter::string(std::string_view text) {
  beforeValue();
  out_ += jsonString(text);
}

void JsonWriter::integer(std::int64_t value) {
  beforeValue();
  out_ += std::to_string(value);
}

void JsonWriter::number(double value) {
  beforeValue();
  out_ += jsonNumber(value);
}

void JsonWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

void JsonWriter::finish() {
  // documentWritten_ is set as soon as the outer value begins, so it cannot tell whether that
  // value is closed; levels_ can.
  if (!levels_.empty()) misuse("finished with a container open");
  if (!documentWritten_) misuse("finished with no value");
  out_ += '\n';
}

}  // namespace cli
