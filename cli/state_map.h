// The state map: which name each state of a table stands for, one line per
// state, "state 3 = sun", as lagfit writes it beside TPM.TXT and the other
// companions read it. A name that is printable UTF-8 (no control
// character, C1 controls included, no mark that turns the direction of
// text or separates lines, no noncharacter), neither begins with a double
// quote nor begins or ends with a blank stands as it is; any other is
// written between double quotes with the escapes of quoteBytes
// (byte_quoting.h), "state 4 = \"\\x00\"", so that every name reads back as
// the same bytes. Lines may end in LF or CR LF; blank lines are skipped.
// The companions show names in that same form wherever they show them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A name as the map writes it: as it is, or quoted.
std::string writtenName(std::string_view name);

// One line of the map, without its line end; state counts from 1.
std::string stateMapLine(std::size_t state, std::string_view name);

// The names of states 1 to states, read from the map's text; sourceName
// names the map in messages. A line that is not of the map's form, a state
// of 0 or above states, a state or a name given twice, and a state with no
// line are RunFailure with the line ("states.txt:3: ...").
std::vector<std::string> readStateMap(std::string_view text, std::string_view sourceName, std::size_t states);

// readStateMap on the named file (at most MAX_STATE_MAP_BYTES of it).
std::vector<std::string> loadStateMap(const std::string& path, std::size_t states);

inline constexpr std::size_t MAX_STATE_MAP_BYTES = std::size_t{64} << 20U;

}  // namespace cli
