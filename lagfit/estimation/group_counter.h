// The counts of the homogeneity test's groups, made from the whole input in
// order: by the value of the --by column, each value one group whatever the
// sequences it heads, or by the K consecutive parts of every sequence
// (sequence_windows.h). The groups take the transitions and the stretches;
// a stretch ends where a sequence does, so a group's stretches are its own.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "lagfit/estimation/group_tally.h"
#include "lagfit/estimation/observation_log.h"
#include "lagfit/estimation/sequence_windows.h"

namespace lagfit {

inline constexpr std::size_t MOST_GROUPS = 1000;
inline constexpr std::size_t MOST_WINDOWS = 100;

enum class Grouping { BY, WINDOWS };

class GroupCounter final : public OrderedCounts {
 public:
  // windows: K, for Grouping::WINDOWS.
  GroupCounter(Grouping grouping, std::size_t windows);

  void observeMany(const StateId* states, std::size_t count) override;
  void missing() override;
  void sequenceEnd() override;
  // Throws InputError past MOST_GROUPS values.
  void groupValue(const std::string& value) override;

  // Ends the last sequence: the groups in the order first met, or the parts
  // in order.
  std::vector<GroupTally> finish();

 private:
  void endStretch();

  std::vector<GroupTally> groups_;
  std::map<std::string, std::size_t> groupOf_;
  std::size_t current_ = 0;
  std::optional<StateId> previous_;
  StateId stretchFirst_ = 0;
  std::uint64_t stretchLength_ = 0;
  std::optional<SequenceWindows> windows_;
};

}  // namespace lagfit
