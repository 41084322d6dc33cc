// Numbering of new labels, up to the limit.
#include "lagfit/input/local_labels.h"

namespace lagfit {

// The two tables mark an unmet label differently: NO_LOCAL_ID in single_, but 0 in pair_, whose
// entries hold the number + 1.
LocalLabels::LocalLabels(std::size_t limit) : limit_(limit), single_(256, NO_LOCAL_ID), pair_(65536) {}

// The entries are reset by walking labels_, so that list must be emptied only after the loop.
void LocalLabels::clear() {
  for (const auto& label : labels_) {
    if (label.size() == 1) {
      single_[static_cast<unsigned char>(label[0])] = NO_LOCAL_ID;
    } else if (label.size() == 2) {
      pair_[pairIndex(label)] = 0;
    }
  }
  longer_.clear();
  labels_.clear();
  firstLines_.clear();
}

// Labels of every length are also kept in longer_, so a short one that misses its table is looked
// up here once more.
LocalId LocalLabels::findSlowly(std::string_view label, std::uint64_t line) {
  std::string text(label);
  if (const auto known = longer_.find(text); known != longer_.end()) return known->second;
  if (labels_.size() >= limit_) {
    // Only the first label past the limit is stored; from then on the size is limit_ + 1 and
    // further new ones leave no trace.
    if (labels_.size() == limit_) {
      labels_.push_back(std::move(text));
      firstLines_.push_back(line);
    }
    return NO_LOCAL_ID;
  }
  const auto id = static_cast<LocalId>(labels_.size());
  labels_.push_back(text);
  firstLines_.push_back(line);
  if (label.size() == 1) {
    single_[static_cast<unsigned char>(label[0])] = id;
  } else if (label.size() == 2) {
    pair_[pairIndex(label)] = static_cast<LocalId>(id + 1);
  }
  longer_.emplace(std::move(text), id);
  return id;
}

}  // namespace lagfit
