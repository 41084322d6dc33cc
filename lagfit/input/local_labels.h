// The labels met in one block of the input, numbered from 0 in the order of
// their first appearance there. Labels of one or two bytes, such as small
// integers, are found by direct tables; longer ones by a hash table. The
// numbers stop at a limit: the first label past it is kept, with its line,
// for the error message, and numbered no more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lagfit/input/zeroed_table.h"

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
  // `line`; NO_LOCAL_ID for a new label once the limit is reached.
  LocalId find(std::string_view label, std::uint64_t line) {
    if (label.size() == 1) {
      const LocalId known = single_[static_cast<unsigned char>(label[0])];
      if (known != NO_LOCAL_ID) return known;
    } else if (label.size() == 2) {
      const LocalId known = pair_[pairIndex(label)];
      if (known != 0) return static_cast<LocalId>(known - 1);
    }
    return findSlowly(label, line);
  }

  // The numbers of the labels of one byte, by that byte; NO_LOCAL_ID for
  // those not met yet. The table stays in place as labels are added.
  const LocalId* singleByteTable() const { return single_.data(); }

  // The labels numbered, in the order of their numbers, and after them the
  // first label past the limit, if one was met.
  const std::vector<std::string>& labels() const { return labels_; }
  // The block's line of each label's first appearance, counted from 1.
  const std::vector<std::uint64_t>& firstLines() const { return firstLines_; }

 private:
  // The slot of a label of two bytes in the table of pairs.
  static std::size_t pairIndex(std::string_view label) {
    return (std::size_t{static_cast<unsigned char>(label[0])} << 8U) | static_cast<unsigned char>(label[1]);
  }

  LocalId findSlowly(std::string_view label, std::uint64_t line);

  std::size_t limit_;
  std::vector<LocalId> single_;
  // The number + 1 of each label of two bytes, 0 for those not met yet.
  ZeroedTable<LocalId> pair_;
  std::unordered_map<std::string, LocalId> longer_;
  std::vector<std::string> labels_;
  std::vector<std::uint64_t> firstLines_;
};

}  // namespace lagfit
