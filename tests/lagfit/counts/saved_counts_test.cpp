// Shards of an input, cut at any line boundary, each counted on its own,
// saved and read back, joined in order: the counts, the stretches and the
// sequences are exactly those of one walk through the whole input, for
// every number of shards from 1 to 16. Sequences and stretches cut by a
// shard's edges, pairs of far lags that cross several small shards, a
// --by column whose sequences run over a cut, and a table column whose
// shards each repeat the header.
#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "../estimation/walk_count.h"
#include "lagfit/counts/count_files.h"
#include "lagfit/counts/saved_counts.h"

namespace lagfit {
namespace {

// Lines of labels, with a blank line or a missing value `breaks` times in 200.
std::string randomLines(std::size_t lines, std::size_t breaks, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  for (std::size_t line = 0; line < lines; ++line) {
    const auto draw = random() % 200;
    text += draw < breaks ? "\n" : draw < 2 * breaks ? "NA\n" : std::to_string(random() % 5) + "\n";
  }
  return text;
}

// The text cut after `cuts` line feeds chosen at random, in order.
std::vector<std::string> shardsOf(const std::string& text, std::size_t shards, std::mt19937& random,
                                  const std::string& header = "") {
  std::vector<std::size_t> feeds;
  for (std::size_t at = header.size(); at < text.size(); ++at) {
    if (text[at] == '\n' && at + 1 < text.size()) feeds.push_back(at + 1);
  }
  std::shuffle(feeds.begin(), feeds.end(), random);
  feeds.resize(std::min(feeds.size(), shards - 1));
  std::sort(feeds.begin(), feeds.end());
  std::vector<std::string> pieces;
  std::size_t from = header.size();
  for (const std::size_t cut : feeds) {
    pieces.push_back(header + text.substr(from, cut - from));
    from = cut;
  }
  pieces.push_back(header + text.substr(from));
  return pieces;
}

Tallies joinedShards(const std::vector<std::string>& shards, const CountingSettings& settings, StateLabels& labels) {
  std::vector<std::string> paths;
  for (std::size_t shard = 0; shard < shards.size(); ++shard) {
    StateLabels own({});
    const CountedInput counted = countedStream(shards[shard], settings, own);
    paths.push_back("shard" + std::to_string(shard) + ".counts");
    testsupport::writeFile(paths.back(), savedCountsText(own.labels(), counted));
  }
  const CountFiles files = readCountFiles(paths, settings.window, labels, std::cin);
  return closedCounts(*files.saved);
}

TEST(SavedCounts, ShardsJoinedCountWhatOneWalkCounts) {
  testsupport::ScratchDirectory scratch;
  std::mt19937 random(3);
  struct Input {
    std::size_t window;
    std::size_t nearLags;
    std::size_t breaks;
  };
  // Long stretches for the far lags, so that their pairs cross shards.
  for (const Input input : {Input{3, NEAR_LAGS, 6}, Input{24, 3, 1}}) {
    const std::string text = randomLines(600, input.breaks, static_cast<std::uint32_t>(input.window));
    const Expected expected = countPlainly(text, input.window);
    CountingSettings settings;
    settings.layout.missingLabel = "NA";
    settings.window = input.window;
    settings.nearLags = input.nearLags;
    for (std::size_t shards = 1; shards <= 16; ++shards) {
      StateLabels labels({});
      const Tallies joined = joinedShards(shardsOf(text, shards, random), settings, labels);
      expectSame(expected, joined, labels, input.window,
                 std::to_string(shards) + " shards, window " + std::to_string(input.window));
    }
  }
}

TEST(SavedCounts, ShardsOfATableCutInsideItsSequences) {
  testsupport::ScratchDirectory scratch;
  std::mt19937 random(4);
  std::string csv = "site,rock\n";
  std::string plain;
  for (std::size_t line = 0; line < 500; ++line) {
    const std::size_t site = line / 37;
    if (line > 0 && line % 37 == 0) plain += "\n";
    const auto draw = random() % 100;
    const std::string rock = draw < 4 ? "" : "r" + std::to_string(random() % 4);
    csv += "s" + std::to_string(site) + "," + rock + "\n";
    plain += (rock.empty() ? "NA" : rock) + "\n";
  }
  const Expected expected = countPlainly(plain, 3);
  CountingSettings settings;
  settings.layout.column = "rock";
  settings.layout.byColumn = "site";
  settings.window = 3;
  for (const std::size_t shards : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{16}}) {
    StateLabels labels({});
    const Tallies joined = joinedShards(shardsOf(csv, shards, random, "site,rock\n"), settings, labels);
    expectSame(expected, joined, labels, 3, std::to_string(shards) + " shards of the table");
  }
}

}  // namespace
}  // namespace lagfit
