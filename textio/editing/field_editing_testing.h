// The general path of formatFixedField on a given decimal form, and its
// exact reference, for tests, benchmarks and fuzz targets: the program edits
// every field through formatFixedField, whose fast paths must agree with
// the exact path on every value.
#pragma once

#include <cstdint>

#include "textio/editing/decimal_string.h"

namespace textio {

// Writes exactly width characters (none for width 0) of the field Fw.d of a
// value whose decimal form is `decimal`. Width and fractionDigits are at
// least 0; any fractionDigits is handled without overflow. The program
// reaches it through formatFixedField.
void writeFixedField(const DecimalString& decimal, std::int32_t width, std::int32_t fractionDigits, char* field);

// writeFixedField on exactDecimalString(value).
void exactFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field);

}  // namespace textio
