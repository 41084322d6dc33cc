// The fixed field Fw.d built from the decimal form of a value, rule by rule:
// special texts, the digit positions before the point, the rounding of the
// digit string and the text. This is the general path of formatFixedField;
// on the exact decimal form it is the reference that the fast path must
// agree with (field_editing_testing.h).
#pragma once

#include <cstdint>

namespace textio {

// The most significant digits a double contributes to a fixed field; the
// positions beyond them show "0".
inline constexpr std::int32_t MAX_SIGNIFICANT_DIGITS = 16;

// writeFixedField on toDecimalString(value): the general path.
void decimalFixedField(double value, std::int32_t width, std::int32_t fractionDigits, char* field);

}  // namespace textio
