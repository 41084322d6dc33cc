// The fixed field Fw.d built from the decimal form of a value, rule by rule:
// special texts, the digit positions before the point, the rounding of the
// digit string and the text. This is the general path of formatFixedField
// and, on the exact decimal form, the reference that its fast path must
// agree with.
#pragma once

#include <cstdint>

#include "textio/editing/decimal_string.h"

namespace textio {

// The most significant digits a double contributes to a fixed field; the
// positions beyond them show "0".
inline constexpr std::int32_t MAX_SIGNIFICANT_DIGITS = 16;

// Writes exactly width characters (none for width 0) of the field Fw.d of a
// value whose decimal form is `decimal`. Width and fractionDigits are at
// least 0; any fractionDigits is handled without overflow. The program
// reaches it through decimalFixedField; tests call it directly.
void writeFixedField(const DecimalString& decimal, std::int32_t width, std::int32_t fractionDigits, char* field);

// writeFixedField on toDecimalString(value): the general path.
void decimalFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field);

// writeFixedField on exactDecimalString(value). Tests only: the reference
// of the fast paths.
void exactFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field);

}  // namespace textio
