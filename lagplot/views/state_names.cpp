// The names of states as the drawings show them: in the state map's own
// form, quoted where the name is not plain printable UTF-8 (which keeps
// out the noncharacters that are no characters of XML as well).
#include "cli/state_map.h"
#include "lagplot/views/view_choices.h"

namespace lagplot {

std::string StateNames::shown(int state) const {
  if (!given()) return std::to_string(state);
  return cli::writtenName(names[static_cast<std::size_t>(state - 1)]);
}

}  // namespace lagplot
