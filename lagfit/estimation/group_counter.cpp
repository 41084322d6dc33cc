// A group by value is found once for each run of its value, not for each
// observation.
#include "lagfit/estimation/group_counter.h"

#include "lagfit/input/input_error.h"
#include "lagfit/input/label_text.h"

namespace lagfit {

// Tallies the transitions and stretches of each group as the input's events come in order, and
// renumbers the states of finished tallies. By value, a group value has to come before the
// observations it covers; the previous state and the running stretch carry over from one
// observeMany to the next. By windows, the events go to a SequenceWindows, which adds to the
// groups at each sequence's end. finish moves the groups out, so it is called once, last.
std::vector<GroupTally> reorderGroups(const std::vector<GroupTally>& groups, const std::vector<std::size_t>& order) {
  std::vector<StateId> position(MAX_STATES, 0);
  for (std::size_t s = 0; s < order.size(); ++s) position[order[s]] = static_cast<StateId>(s);
  std::vector<GroupTally> result;
  for (const GroupTally& group : groups) {
    GroupTally& moved = result.emplace_back(group.name);
    for (std::size_t a = 0; a < order.size(); ++a) {
      for (std::size_t b = 0; b < order.size(); ++b) {
        moved.pairs[a * MAX_STATES + b] = group.pairs[order[a] * MAX_STATES + order[b]];
      }
    }
    for (const auto& [stretch, times] : group.stretches)
      moved.stretches[{position[stretch.first], stretch.second}] += times;
  }
  return result;
}

// The parts are made at once, named 1 to K, because endSequence adds into them by index; groups by
// value are made as they are met.
GroupCounter::GroupCounter(Grouping grouping, std::size_t windows) {
  if (grouping == Grouping::WINDOWS) {
    for (std::size_t part = 1; part <= windows; ++part) groups_.emplace_back(std::to_string(part));
    windows_.emplace(windows);
  }
}

void GroupCounter::observeMany(const StateId* states, std::size_t count) {
  if (windows_) {
    for (std::size_t at = 0; at < count; ++at) windows_->observe(states[at]);
    return;
  }
  // Before the first group value there is no tally for current_ to index.
  if (groups_.empty()) return;
  std::vector<std::uint64_t>& pairs = groups_[current_].pairs;
  for (std::size_t at = 0; at < count; ++at) {
    const StateId state = states[at];
    if (previous_) {
      ++pairs[*previous_ * MAX_STATES + state];
    } else {
      stretchFirst_ = state;
    }
    ++stretchLength_;
    previous_ = state;
  }
}

void GroupCounter::endStretch() {
  // States 4, 4, 7 are kept as first state 4, length 3; a lone observation made no transition and
  // is dropped.
  if (stretchLength_ >= 2 && !groups_.empty()) ++groups_[current_].stretches[{stretchFirst_, stretchLength_}];
  stretchLength_ = 0;
  previous_.reset();
}

void GroupCounter::missing() {
  if (windows_) {
    windows_->missing();
    return;
  }
  endStretch();
}

void GroupCounter::sequenceEnd() {
  if (windows_) {
    windows_->endSequence(groups_);
    return;
  }
  endStretch();
}

void GroupCounter::groupValue(const std::string& value) {
  if (windows_) return;
  endStretch();
  // Values x, y, x make two groups: the second x returns to the first one's tally, and so does not
  // count towards MOST_GROUPS.
  const auto found = groupOf_.find(value);
  if (found != groupOf_.end()) {
    current_ = found->second;
    return;
  }
  if (groups_.size() == MOST_GROUPS) {
    throw InputError("the --by column has more than " + std::to_string(MOST_GROUPS) + " values, the most groups " +
                     "--homogeneity by compares; the next is " + labelInMessage(value));
  }
  current_ = groups_.size();
  groupOf_.emplace(value, current_);
  groups_.emplace_back(value);
}

std::vector<GroupTally> GroupCounter::finish() {
  sequenceEnd();
  return std::move(groups_);
}

}  // namespace lagfit
