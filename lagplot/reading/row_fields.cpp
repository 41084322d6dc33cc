// A field is read loosely first: blanks, a minus sign and at most two
// digits, the point as the third character and four digits after it, or
// seven asterisks. The loose values of a record are then edited as one run,
// through the entry the writer edits its runs through, and the text
// compared with the record's, so the rules of which texts lagtable writes
// live in the editing library alone.
#include "lagplot/reading/row_fields.h"

#include <cstring>

#include "lagplot/reading/lag_table.h"
#include "lagtable/table_layout.h"
#include "textio/editing/fixed_field_runs.h"

namespace lagplot {
namespace {

constexpr auto FIELD_WIDTH = static_cast<std::size_t>(lagtable::PROBABILITY_WIDTH);
constexpr std::size_t POINT_AT = FIELD_WIDTH - 1 - lagtable::PROBABILITY_DECIMALS;
// A value beyond any field, which edits as asterisks.
constexpr double BEYOND_THE_FIELD = 1.0e6;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
std::int32_t digitValue(char c) { return c - '0'; }

// The value of a field's text in ten-thousandths and as a double, or false
// for a text that is no F7.4 field of any value.
bool looseValue(const char* field, std::int32_t& units, double& value) {
  if (field[POINT_AT] != '.') {
    if (std::memcmp(field, "*******", FIELD_WIDTH) != 0) return false;
    units = MISSING_VALUE;
    value = BEYOND_THE_FIELD;
    return true;
  }
  std::int32_t magnitude = 0;
  for (std::size_t k = POINT_AT + 1; k < FIELD_WIDTH; ++k) {
    if (!isDigit(field[k])) return false;
    magnitude = magnitude * 10 + digitValue(field[k]);
  }
  std::size_t k = 0;
  while (k < POINT_AT && field[k] == ' ') ++k;
  const bool negative = k < POINT_AT && field[k] == '-';
  if (negative) ++k;
  std::int32_t whole = 0;
  for (; k < POINT_AT; ++k) {
    if (!isDigit(field[k])) return false;
    whole = whole * 10 + digitValue(field[k]);
  }
  magnitude += whole * UNITS_PER_ONE;
  units = negative ? -magnitude : magnitude;
  // A minus before zero gives -0.0, which lagtable's editing shows without it.
  const double shown = static_cast<double>(magnitude) / UNITS_PER_ONE;
  value = negative ? -shown : shown;
  return true;
}

}  // namespace

FieldsRead RowFields::read(const char* text, std::size_t count, std::int32_t* units) {
  FieldsRead result;
  values_.resize(count);
  std::size_t readable = 0;
  while (readable < count && looseValue(text + readable * FIELD_WIDTH, units[readable], values_[readable])) {
    ++readable;
  }
  result.count = readable;
  if (readable == 0) return result;
  edited_.resize(readable * FIELD_WIDTH);
  textio::formatFixedFields(values_.data(), readable, lagtable::PROBABILITY_WIDTH, lagtable::PROBABILITY_DECIMALS,
                            edited_.data());
  if (std::memcmp(edited_.data(), text, readable * FIELD_WIDTH) == 0) return result;
  result.count = 0;
  while (std::memcmp(edited_.data() + result.count * FIELD_WIDTH, text + result.count * FIELD_WIDTH, FIELD_WIDTH) ==
         0) {
    ++result.count;
  }
  result.written.assign(edited_.data() + result.count * FIELD_WIDTH, FIELD_WIDTH);
  return result;
}

}  // namespace lagplot
