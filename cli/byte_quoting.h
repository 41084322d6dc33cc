// How every companion shows bytes of an input file in a message: between
// double quotes, printable ASCII (space to '~') as it stands, and these
// escaped:
//   \"  \\       the quote and the backslash, so that the quoted text reads
//                back without doubt: a file holding the four characters
//                \x41 is shown as "\\x41", the byte 0x41 as "A";
//   \t  \r       the tab and the carriage return;
//   \xHH         every other byte (controls, DEL, bytes from 128 on), with
//                two upper-case hexadecimal digits: "\x00", "\xEF".
// A text longer than the given number of bytes is cut there, and "..."
// follows the closing quote: "abc"... (the dots are not in the file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

std::string quoteBytes(std::string_view bytes, std::size_t longest);

// The bytes of a text quoted whole by quoteBytes, or nothing where quoted
// is not one whole quoted text with its escapes.
std::optional<std::string> unquoteBytes(std::string_view quoted);

}  // namespace cli
