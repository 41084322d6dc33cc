// The labels met in one block of the input, numbered from 0 in the order of
// their first appearance there. Labels of one or two bytes, such as small
// integers, are found by direct tables; longer ones by a hash table. The
// numbers stop at a limit: a block with more labels than any chain can have
// keeps their texts for the error message but numbers no more of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lagfit {

using LocalId = std::uint16_t;
inline constexpr LocalId NO_LOCAL_ID = 0xFFFF;

class LocalLabels {
 public:
  // limit: the most labels that get a number.
  explicit LocalLabels(std::size_t limit);

  // Forgets every label, for another block; only the table entries the
  // labels took are written, so that a block's start stays cheap.
  void clear();

  // The label's number, given at its first appearance on the block's line
  // `line`; NO_LOCAL_ID once the limit is passed.
  LocalId find(std::string_view label, std::uint64_t line) {
    if (label.size() == 1) {
      const LocalId known = single_[static_cast<unsigned char>(label[0])];
      if (known != NO_LOCAL_ID) return known;
    } else if (label.size() == 2) {
      const LocalId known = pair_[pairIndex(label)];
      if (known != NO_LOCAL_ID) return known;
    }
    return findSlowly(label, line);
  }

  // The numbers of the labels of one byte, by that byte; NO_LOCAL_ID for
  // those not met yet. The table stays in place as labels are added.
  const LocalId* singleByteTable() const { return single_.data(); }

  const std::vector<std::string>& labels() const { return labels_; }
  // The block's line of each label's first appearance, counted from 1.
  const std::vector<std::uint64_t>& firstLines() const { return firstLines_; }
  // More labels than the limit were met (their texts are kept, up to a cap).
  bool overflowed() const { return labels_.size() > limit_; }

 private:
  // The slot of a label of two bytes in the table of pairs.
  static std::size_t pairIndex(std::string_view label) {
    return (std::size_t{static_cast<unsigned char>(label[0])} << 8U) | static_cast<unsigned char>(label[1]);
  }

  LocalId findSlowly(std::string_view label, std::uint64_t line);

  std::size_t limit_;
  std::vector<LocalId> single_;
  std::vector<LocalId> pair_;
  std::unordered_map<std::string, LocalId> longer_;
  std::unordered_map<std::string, bool> beyondLimit_;
  std::vector<std::string> labels_;
  std::vector<std::uint64_t> firstLines_;
};

}  // namespace lagfit
