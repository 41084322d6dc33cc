// The JSON writer: the layout of a document, the escapes of strings, the
// shortest text of doubles (read back bit for bit), and the misuse that is
// refused.
#include "cli/json_writer.h"
#include "cli/json_writer_testing.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using cli::JsonLayout;
using cli::JsonWriter;

// Drives a JsonWriter that writes into a string the caller owns, and calls jsonString and
// jsonNumber directly for the text of single values. A document is one value; inside an object a
// key comes before each value, a container is closed by the end call of its own kind, and finish
// comes last, when nothing is open. The first test keeps that order and compares the whole text;
// the last breaks it one way at a time and expects std::logic_error.
TEST(JsonWriter, LaysOutNestedContainers) {
  std::string text;
  JsonWriter json(text);
  json.beginObject();
  json.key("program");
  json.string("lagfit");
  json.key("states");
  json.integer(-3);
  json.key("pi");
  // ONE_LINE holds for what is nested inside too: the object begun below names no layout and still
  // comes out as {"a": null, "b": false} on the same line.
  json.beginArray(JsonLayout::ONE_LINE);
  json.number(0.4);
  json.beginObject();
  json.key("a");
  json.null();
  json.key("b");
  json.boolean(false);
  json.endObject();
  json.endArray();
  json.key("rows");
  json.beginArray();
  json.beginArray(JsonLayout::ONE_LINE);
  json.endArray();
  json.beginObject();
  json.endObject();
  json.boolean(true);
  json.endArray();
  json.endObject();
  json.finish();
  EXPECT_EQ(text,
            "{\n"
            "  \"program\": \"lagfit\",\n"
            "  \"states\": -3,\n"
            "  \"pi\": [0.4, {\"a\": null, \"b\": false}],\n"
            "  \"rows\": [\n"
            "    [],\n"
            "    {},\n"
            "    true\n"
            "  ]\n"
            "}\n");
}

TEST(JsonWriter, EscapesStringsAndKeepsValidUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001F\x7F\""},
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xFF", R"("\uDCFF")"},
      {"\x80\x61\xC3\xA9", "\"\\uDC80a\xC3\xA9\""},           // beside valid UTF-8
      {"\xC3", R"("\uDCC3")"},                                // cut short at the end
      {"\xC3(", R"("\uDCC3(")"},                              // not followed by a continuation byte
      {"\xC0\xAF", R"("\uDCC0\uDCAF")"},                      // overlong
      {"\xED\xA0\x80", R"("\uDCED\uDCA0\uDC80")"},            // a surrogate
      {"\xF4\x90\x80\x80", R"("\uDCF4\uDC90\uDC80\uDC80")"},  // beyond U+10FFFF
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(cli::jsonString(text), json) << json;
}

TEST(JsonWriter, DoublesAreTheShortestTextThatReadsBack) {
  const std::pair<double, std::string> cases[] = {
      {0.1, "0.1"},
      {1e-6, "1e-06"},
      {3.0, "3"},
      {-0.0, "-0"},
      {0.16666666666666663, "0.16666666666666663"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(cli::jsonNumber(value), text);
  // The fixed seed gives the same values in each run. Random bits, not random values, spread the
  // doubles over the whole range of exponents and both signs.
  std::mt19937_64 random(20261219);
  for (int i = 0; i < 10000; ++i) {
    const std::uint64_t bits = random();
    const auto value = std::bit_cast<double>(bits);
    if (!std::isfinite(value)) continue;
    const std::string text = cli::jsonNumber(value);
    double back = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    // Bits are compared because == takes -0.0 and 0.0 for equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(back), bits) << text;
  }
}

TEST(JsonWriter, RefusesMisuse) {
  const std::function<void(JsonWriter&)> misuses[] = {
      [](JsonWriter& json) { json.finish(); },
      [](JsonWriter& json) {
        json.integer(1);
        json.integer(2);
      },
      [](JsonWriter& json) { json.key("a"); },
      [](JsonWriter& json) {
        json.beginObject();
        json.integer(1);
      },
      [](JsonWriter& json) {
        json.beginObject();
        json.key("a");
        json.endObject();
      },
      [](JsonWriter& json) {
        json.beginArray();
        json.key("a");
      },
      [](JsonWriter& json) {
        json.beginArray();
        json.endObject();
      },
      [](JsonWriter& json) {
        json.beginArray();
        json.finish();
      },
      [](JsonWriter& json) { json.endArray(); },
  };
  for (const auto& misuse : misuses) {
    // A new writer for each misuse keeps one refusal from causing the next. The throw may come
    // from any call of the misuse, so the calls before its last must be valid ones.
    std::string text;
    JsonWriter json(text);
    EXPECT_THROW(misuse(json), std::logic_error);
  }
}

}  // namespace
