// The counting pass against a plain count of the same lines: for every way
// of cutting the input into blocks and every number of threads, from a
// stream and from a named file, the counts, the stretches and the sequences
// are exactly those of one walk through the observations. The windows
// cover both ways of counting (packed runs for few states and a short
// window, one pair at a time otherwise), and a switch between them within
// a block, and the far lags that are swept once the blocks are merged.
// A column of a table, cut into sequences by another column,
// counts what the same observations count as plain lines.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "walk_count.h"

namespace lagfit {
namespace {

// Lines of labels with blank lines and missing values among them.
std::string randomLines(std::size_t lines, std::size_t labels, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string text;
  for (std::size_t line = 0; line < lines; ++line) {
    const auto draw = random() % 100;
    if (draw < 4) {
      text += "\n";
    } else if (draw < 7) {
      text += "NA\n";
    } else if (draw < 9) {
      text += "  " + std::to_string(random() % labels) + " \r\n";
    } else {
      text += std::to_string(random() % labels) + "\n";
    }
  }
  return text;
}

TEST(CountingPass, EveryCutIntoBlocksCountsWhatOneWalkCounts) {
  testsupport::ScratchDirectory scratch;
  // 5 labels: packed runs for windows up to 3; 20 labels: the packed count
  // of a block gives way once a label numbered 16 or more appears.
  struct Input {
    std::size_t labels;
    std::size_t window;
    std::size_t nearLags;
  };
  // Far lags, beyond nearLags, are swept from the merged input in order.
  for (const Input input : {Input{5, 2, NEAR_LAGS}, Input{5, 3, NEAR_LAGS}, Input{20, 3, NEAR_LAGS},
                            Input{5, 6, NEAR_LAGS}, Input{20, 9, NEAR_LAGS}, Input{5, 9, 2}, Input{20, 40, 3}}) {
    const std::string text =
        randomLines(1500, input.labels, static_cast<std::uint32_t>(input.labels * 31 + input.window));
    const Expected expected = countPlainly(text, input.window);
    testsupport::writeFile("input.txt", text);
    for (const std::size_t blockBytes : {std::size_t{5}, std::size_t{64}, std::size_t{1} << 20U}) {
      for (const std::size_t threads : {std::size_t{1}, std::size_t{3}}) {
        CountingSettings settings;
        settings.layout.missingLabel = "NA";
        settings.window = input.window;
        settings.nearLags = input.nearLags;
        settings.threads = threads;
        settings.blockBytes = blockBytes;
        const std::string how = std::to_string(input.labels) + " labels, window " + std::to_string(input.window) +
                                ", near lags " + std::to_string(input.nearLags) + ", blocks of " +
                                std::to_string(blockBytes) + ", threads " + std::to_string(threads);
        StateLabels fromStream({});
        expectSame(expected, countStream(text, settings, fromStream), fromStream, input.window, how + ", stream");
        // Pieces of a few bytes cut lines, and blocks, anywhere.
        for (const std::size_t pieceBytes : {std::size_t{3}, settings.pieceBytes}) {
          settings.pieceBytes = pieceBytes;
          StateLabels fromFile({});
          expectSame(expected, countFileObservations("input.txt", settings, fromFile), fromFile, input.window,
                     how + ", file in pieces of " + std::to_string(pieceBytes));
        }
      }
    }
  }
}

// A table with a header, its sequences cut where the site changes, and the
// same observations as plain lines: a blank line where the site changes,
// NA for an empty cell.
struct Table {
  std::string csv;
  std::string plain;
};

Table randomTable(std::size_t lines, std::uint32_t seed) {
  std::mt19937 random(seed);
  Table table{"site,rock\n", ""};
  std::size_t site = 0;
  for (std::size_t line = 0; line < lines; ++line) {
    if (random() % 40 == 0) {
      ++site;
      table.plain += "\n";
    }
    const auto draw = random() % 100;
    if (draw < 3) {
      table.csv += "\n";
      table.plain += "\n";
      continue;
    }
    const std::string rock = draw < 6 ? "" : "r" + std::to_string(random() % 4);
    table.csv += "s" + std::to_string(site) + ",\"" + rock + "\"\n";
    table.plain += (rock.empty() ? "NA" : rock) + "\n";
  }
  return table;
}

TEST(CountingPass, AColumnByAnotherCountsWhatTheSamePlainLinesCount) {
  testsupport::ScratchDirectory scratch;
  const Table table = randomTable(1500, 77);
  const std::size_t window = 3;
  const Expected expected = countPlainly(table.plain, window);
  testsupport::writeFile("table.csv", table.csv);
  for (const std::size_t blockBytes : {std::size_t{5}, std::size_t{64}, std::size_t{1} << 20U}) {
    CountingSettings settings;
    settings.layout.column = "rock";
    settings.layout.byColumn = "site";
    settings.window = window;
    settings.nearLags = 2;
    settings.threads = 3;
    settings.blockBytes = blockBytes;
    const std::string how = "blocks of " + std::to_string(blockBytes);
    StateLabels fromStream({});
    expectSame(expected, countStream(table.csv, settings, fromStream), fromStream, window, how + ", stream");
    for (const std::size_t pieceBytes : {std::size_t{3}, settings.pieceBytes}) {
      settings.pieceBytes = pieceBytes;
      StateLabels fromFile({});
      expectSame(expected, countFileObservations("table.csv", settings, fromFile), fromFile, window,
                 how + ", file in pieces of " + std::to_string(pieceBytes));
    }
  }
}

}  // namespace
}  // namespace lagfit
