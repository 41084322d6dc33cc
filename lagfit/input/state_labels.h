// The labels of the run, each with its state number: numbered in the order
// of their first appearance in the input, or fixed beforehand by --states.
// At the end they are put in the order the user asked for: numbers by value
// and other labels in byte order (the default), or as first seen.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lagfit/input/local_labels.h"
#include "lagfit/input/state_numbers.h"

namespace lagfit {

enum class StateOrder { NATURAL, SEEN };

class StateLabels {
 public:
  // fixed: the states of --states, in their order; empty when not given.
  explicit StateLabels(std::vector<std::string> fixed);

  // The run's number of each label of a block (stateOf[local]); the block's
  // lines are numbered from firstLine on. Throws InputError for a label that
  // --states does not hold. Returns false once there are more labels than a
  // chain can have states; the labels are still collected for the message.
  bool numberBlock(const LocalLabels& block, std::uint64_t firstLine, std::vector<StateId>& stateOf);
  // With --states: throws the InputError of the first label of the block,
  // first seen before its line `beforeLine` (counted from 1 in the block),
  // that --states does not hold; so that of two faults in one block the
  // earlier is reported, wherever the blocks are cut.
  void checkLabelsBefore(const LocalLabels& block, std::uint64_t firstLine, std::uint64_t beforeLine) const;

  const std::vector<std::string>& labels() const { return labels_; }
  bool fixed() const { return fixed_; }
  bool overflowed() const { return labels_.size() > MAX_STATES || blockOverflowed_; }

  // The error for too many labels: how many, and the first of them.
  std::string overflowMessage() const;

  // order[s]: the number (in first-appearance terms) of the s-th state.
  std::vector<std::size_t> finalOrder(StateOrder order) const;

 private:
  bool fixed_;
  bool blockOverflowed_ = false;
  std::vector<std::string> labels_;
  std::unordered_map<std::string, StateId> numbers_;
};

}  // namespace lagfit
