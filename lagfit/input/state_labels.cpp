// A label is a number when all of it reads as a finite decimal number;
// numbers come first, by value, then the other labels by their bytes.
#include "lagfit/input/state_labels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

#include "lagfit/input/label_text.h"

namespace lagfit {

namespace {

constexpr std::size_t LABELS_SHOWN = 10;

// The whole label has to be read: "1e3" is a number, "12a" is not. A leading plus is skipped
// because from_chars does not accept one. from_chars does read "inf" and "nan", so the finite test
// turns them into plain labels; a nan would also break the ordering in finalOrder.
std::optional<double> numericValue(const std::string& label) {
  double value = 0.0;
  const char* const end = label.data() + label.size();
  const char* begin = label.data();
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

InputError notAState(const std::string& label, std::uint64_t line) {
  return InputError("line " + std::to_string(line) + ": " + labelInMessage(label) +
                    " is not one of the states given by --states");
}

}  // namespace

// fixed_ is declared before labels_, so it is set from the argument before the move empties it. A
// label given twice keeps its first number, as emplace does not overwrite.
StateLabels::StateLabels(std::vector<std::string> fixed) : fixed_(!fixed.empty()), labels_(std::move(fixed)) {
  for (std::size_t state = 0; state < labels_.size(); ++state) {
    numbers_.emplace(labels_[state], static_cast<StateId>(state));
  }
}

// Blocks must be passed in the order of the input for the numbers to follow first appearance over
// the whole run. stateOf is refilled from empty, one entry for each of the block's texts.
void StateLabels::numberBlock(const LocalLabels& block, std::uint64_t firstLine, std::vector<StateId>& stateOf) {
  stateOf.clear();
  const auto& texts = block.labels();
  for (std::size_t local = 0; local < texts.size(); ++local) {
    stateOf.push_back(number(texts[local], firstLine + block.firstLines()[local] - 1));
  }
}

// Known labels are returned before either check, so they still pass when the states are fixed or
// the table is full. Only a new label can throw, and it does so before anything is stored.
StateId StateLabels::number(const std::string& label, std::uint64_t line) {
  const auto known = numbers_.find(label);
  if (known != numbers_.end()) return known->second;
  if (fixed_) throw notAState(label, line);
  if (labels_.size() == MAX_STATES) throw tooManyLabels(label, line);
  const auto number = static_cast<StateId>(labels_.size());
  labels_.push_back(label);
  numbers_.emplace(label, number);
  return number;
}

// Expects labels_ to be full, since the number it reports for the refused label is MAX_STATES + 1.
InputError StateLabels::tooManyLabels(const std::string& label, std::uint64_t line) const {
  std::string message = "line " + std::to_string(line) + ": " + labelInMessage(label) + " would be state " +
                        std::to_string(MAX_STATES + 1) + ", more than the " + std::to_string(MAX_STATES) +
                        " lagtable can take; the first labels are ";
  for (std::size_t shown = 0; shown < labels_.size() && shown < LABELS_SHOWN; ++shown) {
    if (shown > 0) message += ", ";
    message += labelInMessage(labels_[shown]);
  }
  if (labels_.size() > LABELS_SHOWN) message += ", ...";
  return InputError(message);
}

// Labels seen as b, 10, 2 give the order 2, 1, 0, that is 2, 10, b. The labels themselves are not
// moved, so numbers already handed out stay valid and the caller applies the order. States fixed
// beforehand keep their given order whatever is asked.
std::vector<std::size_t> StateLabels::finalOrder(StateOrder order) const {
  std::vector<std::size_t> states(labels_.size());
  std::iota(states.begin(), states.end(), std::size_t{0});
  if (order == StateOrder::SEEN || fixed_) return states;
  std::vector<std::optional<double>> values;
  values.reserve(labels_.size());
  for (const auto& label : labels_) values.push_back(numericValue(label));
  std::stable_sort(states.begin(), states.end(), [&](std::size_t left, std::size_t right) {
    const auto& a = values[left];
    const auto& b = values[right];
    // When just one side is a number, that side goes first; past this line both are numbers or
    // neither is.
    if (a.has_value() != b.has_value()) return a.has_value();
    // Equal values such as "1" and "1.0" are distinct labels, so they fall through to the byte
    // comparison, which puts "1" first.
    if (a && *a != *b) return *a < *b;
    return labels_[left] < labels_[right];
  });
  return states;
}

}  // namespace lagfit
