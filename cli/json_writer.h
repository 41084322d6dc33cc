// A small writer of JSON documents, for the companions' --json outputs. It
// appends to a string as it goes; the document is one value, usually an
// object, and ends with a line end.
//
//   std::string text;
//   cli::JsonWriter json(text);
//   json.beginObject();
//   json.key("states");  json.integer(3);
//   json.key("pi");      json.beginArray(cli::JsonLayout::ONE_LINE);
//   json.number(0.4);    json.number(0.2);  json.endArray();
//   json.endObject();
//   json.finish();
//
// gives
//
//   {
//     "states": 3,
//     "pi": [0.4, 0.2]
//   }
//
// The layout: members and elements one to a line, indented by two spaces
// for each level; a container begun with JsonLayout::ONE_LINE, and all that
// it holds, on one line with ", " between elements; empty containers as {}
// and []. Keys are in the order they are written (no check for repeats).
//
// Values:
//   string    between double quotes; '"', '\\' and the bytes below 0x20
//             escaped (\b \f \n \r \t, the others \u00XX with upper-case
//             hexadecimal digits); valid UTF-8 passes as it stands, and each
//             byte B that is not part of a valid UTF-8 sequence becomes the
//             lone surrogate \uDCBB (U+DC80 to U+DCFF, BB the byte in
//             upper-case hexadecimal digits), so that the document is valid
//             UTF-8 whatever the bytes and the bytes can be had back: no
//             valid UTF-8 holds a surrogate, and a reader that takes such
//             escapes as the bytes they stand for (Python's
//             "surrogateescape") gives the text exactly.
//   integer   decimal digits, with a minus for negative values;
//   number    a double as the shortest decimal that reads back as the same
//             double (0.1 as 0.1, 1e-6 as 1e-06, 3.0 as 3, -0.0 as -0);
//             a NaN or an infinity, which JSON cannot hold, as null;
//   boolean   true or false;   null   null.
//
// Misuse (a value where a key is due, a key outside an object, a container
// closed that is not open, finish with one still open or with no value, a
// second top-level value) throws std::logic_error: it is a fault of the
// program, not of its input.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

enum class JsonLayout { LINES, ONE_LINE };

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void beginObject(JsonLayout layout = JsonLayout::LINES);
  void endObject();
  void beginArray(JsonLayout layout = JsonLayout::LINES);
  void endArray();
  void key(std::string_view name);

  void string(std::string_view text);
  void integer(std::int64_t value);
  void number(double value);
  void boolean(bool value);
  void null();

  // Ends the document with its line end; checks that every container is
  // closed.
  void finish();

 private:
  struct Level {
    bool isObject;
    bool oneLine;
    bool empty = true;
    bool keyDue = true;  // objects: a key comes next
  };
  void beforeValue();
  void begin(bool isObject, JsonLayout layout);
  void end(bool isObject);
  void newLine();

  std::string& out_;
  std::vector<Level> levels_;
  bool documentWritten_ = false;
};

}  // namespace cli
