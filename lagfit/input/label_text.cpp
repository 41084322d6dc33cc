// Labels in messages go through the companions' one quoting of input
// bytes; in the report's lists they take the form of the state map.
#include "lagfit/input/label_text.h"

#include "cli/byte_quoting.h"
#include "cli/state_map.h"

namespace lagfit {

std::string labelInMessage(std::string_view label) { return cli::quoteBytes(label, LONGEST_LABEL_SHOWN); }

std::string labelAsShown(std::string_view label) { return cli::writtenName(label); }

}  // namespace lagfit
