// The labels of the run, each with its state number: numbered in the order
// of their first appearance in the input, or fixed beforehand by --states.
// At the end they are put in the order the user asked for: numbers by value
// and other labels in byte order (the default), or as first seen.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lagfit/input/input_error.h"
#include "lagfit/input/local_labels.h"
#include "lagfit/input/state_numbers.h"

namespace lagfit {

enum class StateOrder { NATURAL, SEEN };

class StateLabels {
 public:
  // fixed: the states of --states, in their order; empty when not given.
  explicit StateLabels(std::vector<std::string> fixed);

  // The run's number of each label of a block (stateOf[local]), in the
  // order the block first saw them; the block's lines are numbered from
  // firstLine on. Throws InputError, at the line where the block first saw
  // it, for a label that --states does not hold, or for the label that
  // would be one state more than a chain can have.
  void numberBlock(const LocalLabels& block, std::uint64_t firstLine, std::vector<StateId>& stateOf);
  // The run's number of one label, met first on the given line; throws as
  // numberBlock does.
  StateId number(const std::string& label, std::uint64_t line);

  const std::vector<std::string>& labels() const { return labels_; }
  bool fixed() const { return fixed_; }

  // order[s]: the number (in first-appearance terms) of the s-th state.
  std::vector<std::size_t> finalOrder(StateOrder order) const;

 private:
  InputError tooManyLabels(const std::string& label, std::uint64_t line) const;

  bool fixed_;
  std::vector<std::string> labels_;
  std::unordered_map<std::string, StateId> numbers_;
};

}  // namespace lagfit
