// The names of states as the drawings show them: in the state map's own
// form, quoted where the name is not plain printable UTF-8. The two
// noncharacters U+FFFE and U+FFFF are well-formed UTF-8 but no character of
// XML, so a name that holds them is shown quoted too.
#include <limits>
#include <string_view>

#include "cli/byte_quoting.h"
#include "cli/state_map.h"
#include "lagplot/views/view_choices.h"

namespace lagplot {

std::string StateNames::shown(int state) const {
  if (!given()) return std::to_string(state);
  const std::string& name = names[static_cast<std::size_t>(state - 1)];
  const std::string line = cli::stateMapLine(static_cast<std::size_t>(state), name);
  const std::string_view written = std::string_view(line).substr(line.find(" = ") + 3);
  if (written.find("\xEF\xBF\xBE") != std::string_view::npos ||
      written.find("\xEF\xBF\xBF") != std::string_view::npos) {
    return cli::quoteBytes(name, std::numeric_limits<std::size_t>::max());
  }
  return std::string(written);
}

}  // namespace lagplot
