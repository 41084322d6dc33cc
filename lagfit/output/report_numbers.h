// Numbers as the report shows them: fixed decimals through std::to_chars,
// which rounds the exact value of the double the same way everywhere, and
// right-justified columns.
#pragma once

#include <string>

namespace lagfit {

std::string fixedDecimals(double value, int decimals);

// text with blanks in front up to width characters.
std::string rightAligned(const std::string& text, std::size_t width);

}  // namespace lagfit
