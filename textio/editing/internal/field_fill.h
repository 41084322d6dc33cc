// Runs of blanks, asterisks and zeros for the fields: up to 32 characters
// are copied as two overlapping fixed-size moves, which cost far less than a
// call for the short fields of the table; longer runs use memset.
#pragma once

#include <cstdint>
#include <cstring>

namespace textio {

inline constexpr std::int32_t SHORT_FILL = 32;
inline constexpr char BLANKS[SHORT_FILL + 1] = "                                ";
inline constexpr char ASTERISKS[SHORT_FILL + 1] = "********************************";
inline constexpr char ZEROS[SHORT_FILL + 1] = "00000000000000000000000000000000";

// Copies count characters of a run of SHORT_FILL equal ones: up to
// SHORT_FILL as two overlapping fixed-size moves, more with memset.
inline void fill(char* to, const char (&run)[SHORT_FILL + 1], std::int32_t count) {
  if (count >= 16) {
    if (count > SHORT_FILL) {
      std::memset(to, run[0], static_cast<std::size_t>(count));
      return;
    }
    std::memcpy(to, run, 16);
    std::memcpy(to + count - 16, run, 16);
  } else if (count >= 8) {
    std::memcpy(to, run, 8);
    std::memcpy(to + count - 8, run, 8);
  } else if (count >= 4) {
    std::memcpy(to, run, 4);
    std::memcpy(to + count - 4, run, 4);
  } else if (count >= 2) {
    std::memcpy(to, run, 2);
    std::memcpy(to + count - 2, run, 2);
  } else if (count == 1) {
    *to = run[0];
  }
}

}  // namespace textio
