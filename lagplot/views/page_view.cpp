// The page is its template, page/page.html, with the stylesheet and the
// script put in place of the elements that refer to them, and the table's
// description (JSON) and packed values in the data elements it leaves
// empty. Nothing in what is put in can end the element it goes into: the
// JSON has every '<' escaped, base64 has none, and the assets are checked
// by the tests.
#include "lagplot/views/page_view.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/json_writer.h"
#include "lagplot/drawing/colour_map.h"
#include "lagplot/views/page_assets.h"
#include "lagplot/views/page_data.h"

namespace lagplot {
namespace {

constexpr std::string_view STYLE_REFERENCE = "<link rel=\"stylesheet\" href=\"page.css\">";
constexpr std::string_view SCRIPT_REFERENCE = "<script src=\"page.js\"></script>";
constexpr std::string_view DESCRIPTION_ELEMENT = "<script id=\"lagplot-description\" type=\"application/json\">";
constexpr std::string_view TABLE_ELEMENT = "<script id=\"lagplot-table\" type=\"text/plain\">";
constexpr std::string_view OBSERVED_ELEMENT = "<script id=\"lagplot-observed\" type=\"text/plain\">";

const char* scaleName(GridScale scale) {
  switch (scale) {
    case GridScale::UNIT:
      return "unit";
    case GridScale::SHARED:
      return "shared";
    case GridScale::FREE:
      break;
  }
  return "free";
}

int gapsOf(const LagTable& table, int lagCount) {
  const auto end = table.units.begin() + static_cast<std::ptrdiff_t>(lagCount) * table.stateCount * table.stateCount;
  return static_cast<int>(std::count(table.units.begin(), end, MISSING_VALUE));
}

// The lags of the observed frequencies that the page shows: those the
// table has too.
int observedLagCount(const LagTable& table, const PageChoices& choices) {
  return choices.observed == nullptr ? 0 : std::min(choices.observed->lagCount, table.lagCount);
}

void writeLimits(const ChainLimits& limits, cli::JsonWriter& json) {
  json.beginObject();
  json.key("source");
  json.string(limits.source);
  json.key("sameFromEveryRow");
  json.boolean(limits.sameFromEveryRow);
  json.key("withoutLimits");
  json.string(limits.withoutLimits);
  json.key("rows");
  json.beginArray();
  for (const RowLimit& row : limits.rows) {
    json.beginObject(cli::JsonLayout::ONE_LINE);
    json.key("settledFrom");
    row.settledFrom ? json.integer(*row.settledFrom) : json.null();
    json.key("values");
    json.beginArray(cli::JsonLayout::ONE_LINE);
    for (const std::string& value : row.values) json.string(value);
    json.endArray();
    json.key("withoutLimit");
    json.string(row.withoutLimit);
    json.endObject();
  }
  json.endArray();
  json.endObject();
}

// What the script needs besides the values, as JSON.
std::string descriptionOf(const LagTable& table, const PageChoices& choices) {
  std::string text;
  cli::JsonWriter json(text);
  json.beginObject();
  json.key("table");
  json.string(choices.tableName);
  json.key("states");
  json.integer(table.stateCount);
  json.key("lagCount");
  json.integer(table.lagCount);
  json.key("gaps");
  json.integer(gapsOf(table, table.lagCount));
  json.key("names");
  json.beginArray(cli::JsonLayout::ONE_LINE);
  if (choices.names != nullptr) {
    for (const std::string& name : choices.names->names) json.string(name);
  }
  json.endArray();
  json.key("scale");
  json.string(scaleName(choices.scale));
  json.key("lags");
  json.beginArray(cli::JsonLayout::ONE_LINE);
  json.integer(choices.lags.first);
  json.integer(choices.lags.last);
  json.endArray();
  json.key("colours");
  json.beginArray(cli::JsonLayout::ONE_LINE);
  for (int index = 0; index < COLOUR_COUNT; ++index) json.string(colourAt(index));
  json.endArray();
  json.key("observed");
  if (choices.observed != nullptr) {
    json.beginObject();
    json.key("source");
    json.string(choices.observedName);
    json.key("lagCount");
    json.integer(observedLagCount(table, choices));
    json.key("fileLagCount");
    json.integer(choices.observed->lagCount);
    json.key("gaps");
    json.integer(gapsOf(*choices.observed, observedLagCount(table, choices)));
    json.endObject();
  } else {
    json.null();
  }
  json.key("limits");
  if (choices.limits != nullptr) {
    writeLimits(*choices.limits, json);
  } else {
    json.null();
  }
  json.key("withoutLimits");
  json.string(choices.withoutLimits);
  json.endObject();
  json.finish();
  // A '<' stands only inside strings, where \u003c means the same.
  std::string escaped;
  for (const char c : text) escaped += c == '<' ? std::string_view("\\u003c") : std::string_view(&c, 1);
  return escaped;
}

// Text put into the template: in place of its marker, or right after it.
struct Insertion {
  std::string_view marker;
  bool replacing = false;
  std::string text;
};

// The template with the insertions made, appended to out; the template
// holds every marker once.
void assemble(std::string_view page, std::vector<Insertion>& insertions, std::string& out) {
  std::vector<std::pair<std::size_t, const Insertion*>> places;
  std::size_t size = page.size();
  for (const Insertion& insertion : insertions) {
    const auto at = page.find(insertion.marker);
    if (at == std::string_view::npos) {
      throw std::logic_error("the page's template has no " + std::string(insertion.marker));
    }
    places.emplace_back(at, &insertion);
    size += insertion.text.size();
  }
  std::sort(places.begin(), places.end());
  out.reserve(out.size() + size);
  std::size_t from = 0;
  for (const auto& [at, insertion] : places) {
    out.append(page.substr(from, at - from));
    if (!insertion->replacing) out.append(insertion->marker);
    out.append(insertion->text);
    from = at + insertion->marker.size();
  }
  out.append(page.substr(from));
}

std::string packedText(const LagTable& table, int lagCount) {
  std::string packed;
  packCurves(table, lagCount, packed);
  std::string text;
  appendBase64(text, packed);
  return text;
}

}  // namespace

void writePage(const LagTable& table, const PageChoices& choices, std::string& out) {
  const PageAssets& assets = pageAssets();
  std::vector<Insertion> insertions;
  insertions.push_back({STYLE_REFERENCE, true, "<style>\n" + std::string(assets.css) + "</style>"});
  insertions.push_back({DESCRIPTION_ELEMENT, false, descriptionOf(table, choices)});
  insertions.push_back({TABLE_ELEMENT, false, packedText(table, table.lagCount)});
  if (choices.observed != nullptr) {
    insertions.push_back({OBSERVED_ELEMENT, false, packedText(*choices.observed, observedLagCount(table, choices))});
  }
  insertions.push_back({SCRIPT_REFERENCE, true, "<script>\n" + std::string(assets.js) + "</script>"});
  assemble(assets.html, insertions, out);
}

}  // namespace lagplot
