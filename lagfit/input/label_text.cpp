// Plain labels stand as they are; any other goes through the companions'
// one quoting of input bytes.
#include "lagfit/input/label_text.h"

#include <algorithm>

#include "cli/byte_quoting.h"

namespace lagfit {

namespace {

bool isPlain(std::string_view label) {
  const auto printable = [](char c) { return c >= ' ' && c <= '~'; };
  return !label.empty() && label.front() != ' ' && label.back() != ' ' && label.front() != '"' &&
         std::all_of(label.begin(), label.end(), printable);
}

}  // namespace

std::string labelInMessage(std::string_view label) { return cli::quoteBytes(label, LONGEST_LABEL_SHOWN); }

std::string labelAsShown(std::string_view label) {
  return isPlain(label) ? std::string(label) : cli::quoteBytes(label, label.size());
}

}  // namespace lagfit
