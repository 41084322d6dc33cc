// The groups of the homogeneity test against a plain count: each sequence's
// parts by the stated cut (pieces of 2^e places, at most 32 K of them), with
// missing values that break stretches inside and across the parts; and the
// groups by --by value, a value met again later joining its group.
#include "lagfit/estimation/group_counter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace lagfit {
namespace {

constexpr int MISSING = -1;

// The parts of one sequence by the rule, counted place by place.
void addPlainly(const std::vector<int>& sequence, std::size_t windows, std::vector<GroupTally>& parts) {
  const std::size_t places = sequence.size() < 2 ? 0 : sequence.size() - 1;
  if (places == 0) return;
  std::size_t size = 1;
  while ((places + size - 1) / size > PIECES_PER_WINDOW * windows) size *= 2;
  const std::size_t pieces = (places + size - 1) / size;
  for (std::size_t part = 0; part < windows; ++part) {
    const std::size_t from = part * pieces / windows * size;
    const std::size_t to = std::min(places, (part + 1) * pieces / windows * size);
    std::uint64_t run = 0;
    StateId first = 0;
    for (std::size_t place = from; place <= to; ++place) {
      const bool present = place < to && sequence[place] != MISSING && sequence[place + 1] != MISSING;
      if (present) {
        if (run == 0) first = static_cast<StateId>(sequence[place]);
        ++run;
        ++parts[part].pairs[static_cast<std::size_t>(sequence[place]) * MAX_STATES +
                            static_cast<std::size_t>(sequence[place + 1])];
      } else if (run > 0) {
        ++parts[part].stretches[{first, run + 1}];
        run = 0;
      }
    }
  }
}

std::vector<int> randomSequence(std::size_t length, std::mt19937& random) {
  std::vector<int> sequence;
  for (std::size_t at = 0; at < length; ++at) {
    sequence.push_back(random() % 25 == 0 ? MISSING : static_cast<int>(random() % 4));
  }
  return sequence;
}

void feed(GroupCounter& counter, const std::vector<int>& sequence) {
  for (const int event : sequence) {
    if (event == MISSING) {
      counter.missing();
    } else {
      const auto state = static_cast<StateId>(event);
      counter.observeMany(&state, 1);
    }
  }
  counter.sequenceEnd();
}

TEST(GroupCounter, PartsOfEachSequenceAreThoseOfTheStatedCut) {
  std::mt19937 random(8);
  for (const std::size_t windows : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}}) {
    GroupCounter counter(Grouping::WINDOWS, windows);
    std::vector<GroupTally> expected;
    for (std::size_t part = 1; part <= windows; ++part) expected.emplace_back(std::to_string(part));
    // Short sequences are cut exactly; the long ones join pieces many times.
    for (const std::size_t length : std::vector<std::size_t>{0, 1, 2, 5, 40, 64, 65, 66, 200, 3001, 20000}) {
      const std::vector<int> sequence = randomSequence(length, random);
      feed(counter, sequence);
      addPlainly(sequence, windows, expected);
    }
    const std::vector<GroupTally> found = counter.finish();
    ASSERT_EQ(found.size(), windows);
    for (std::size_t part = 0; part < windows; ++part) {
      EXPECT_EQ(found[part].pairs, expected[part].pairs) << windows << " parts, part " << part;
      EXPECT_EQ(found[part].stretches, expected[part].stretches) << windows << " parts, part " << part;
    }
  }
}

TEST(GroupCounter, GroupsByValueGatherTheirSequences) {
  GroupCounter counter(Grouping::BY, 0);
  const StateId run[] = {0, 1, 1, 0};
  counter.groupValue("w1");
  counter.observeMany(run, 4);  // w1: 0 1 1 0
  counter.sequenceEnd();
  counter.groupValue("w2");
  counter.observeMany(run, 2);  // w2: 0 1, a missing value, 1 0
  counter.missing();
  counter.observeMany(run + 2, 2);
  counter.sequenceEnd();
  counter.groupValue("w1");
  counter.observeMany(run + 1, 2);  // w1 again: 1 1
  const std::vector<GroupTally> groups = counter.finish();
  ASSERT_EQ(groups.size(), 2U);
  EXPECT_EQ(groups[0].name, "w1");
  EXPECT_EQ(groups[0].pairs[0 * MAX_STATES + 1], 1U);
  EXPECT_EQ(groups[0].pairs[1 * MAX_STATES + 1], 2U);
  EXPECT_EQ(groups[0].pairs[1 * MAX_STATES + 0], 1U);
  EXPECT_EQ(groups[0].stretches, (StretchLengths{{{0, 4}, 1}, {{1, 2}, 1}}));
  EXPECT_EQ(groups[1].transitions(), 2U);
  EXPECT_EQ(groups[1].stretches, (StretchLengths{{{0, 2}, 1}, {{1, 2}, 1}}));
}

}  // namespace
}  // namespace lagfit
