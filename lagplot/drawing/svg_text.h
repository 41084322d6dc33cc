// Small pieces of SVG text shared by the views: numbers with a fixed number
// of decimals (trailing zeros left out), escaped character data, and the
// scale ticks of an axis. Numbers are rounded through integers, so the same
// drawing comes out byte for byte the same on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lagplot {

// value rounded to the given decimals (at most 6), "-" only before a
// number that is not zero.
void appendNumber(std::string& out, double value, int decimals);
void appendInteger(std::string& out, std::int64_t value);
// scaled / 10^decimals, exactly, in the same form as appendNumber.
void appendScaled(std::string& out, std::int64_t scaled, int decimals);
// The same into a buffer with room for 24 characters; returns the end.
char* writeScaled(char* at, std::int64_t scaled, int decimals);
// 10 to the power of decimals (0 to 18).
std::int64_t powerOfTen(int decimals);
// Text with &, < and > escaped, for element content and attribute values.
void appendEscaped(std::string& out, std::string_view text);

// Ticks at the multiples of one step of 1, 2 or 5 times a power of ten
// inside [low, high], at most maxIntervals + 1 of them, whole numbers only.
std::int64_t tickStep(std::int64_t span, int maxIntervals);
std::vector<std::int64_t> ticksBetween(std::int64_t low, std::int64_t high, std::int64_t step);
// The multiple of step at or below value, and at or above it, for value of
// either sign.
std::int64_t roundDownTo(std::int64_t value, std::int64_t step);
std::int64_t roundUpTo(std::int64_t value, std::int64_t step);

}  // namespace lagplot
