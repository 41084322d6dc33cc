// Tables with what RFC 4180 allows in a cell (quoted line breaks, LF and
// CR LF, doubled quotes, delimiters, blanks kept inside quotes), in the
// column read, in a column that is not, and in the header: for every cut
// into blocks, from a stream and from a file, they count what the same
// observations count as plain lines. A block cut inside a quoted cell is
// counted again from where the records before it end; what it read
// wrongly at first, faults and labels alike, leaves no trace.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "walk_count.h"

namespace lagfit {
namespace {

// A rock's cell as written, and the label it stands for.
const std::vector<std::pair<std::string, std::string>> ROCKS = {
    {"sand", "sand"},         {"\"cl,ay\"", "cl,ay"},       {"\"gra\"\"vel\"", "gra\"vel"},
    {"\"si\nlt\"", "si\nlt"}, {"\"lo\r\nam\"", "lo\r\nam"}, {"  \" chalk \" ", " chalk "},
    {" marl\t", "marl"},      {"\"\"\"\n\"\"\"", "\"\n\""}, {"ma\"rl", "ma\"rl"},
};
// Notes, a column that is not read: some look like faulty records, or like
// a record of their own, when read from a line feed inside them.
const std::vector<std::string> NOTES = {
    "x", "\"a\nb\"", "\"\n\n\n\"", "\"say \"\"hi\"\"\"", "\"1,2\"", "", "\"\"", "\"\n1,\"\"q\"\"junk\n2\n\"",
};

struct QuotedTable {
  std::string csv;
  std::string plain;  // rock i as the label Li, an empty cell as NA
};

QuotedTable quotedTable(std::size_t rows, std::uint32_t seed) {
  std::mt19937 random(seed);
  QuotedTable table{"site,\"no\nte\",rock\n", ""};
  std::size_t site = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    if (random() % 8 == 0) {
      ++site;
      table.plain += "\n";
    }
    const auto draw = random() % 100;
    if (draw < 4) {
      table.csv += "\n";
      table.plain += "\n";
      continue;
    }
    const std::string& note = NOTES[random() % NOTES.size()];
    table.csv.append("s").append(std::to_string(site)).append(",").append(note).append(",");
    if (draw < 9) {
      table.csv += "\r\n";
      table.plain += "NA\n";
      continue;
    }
    const std::size_t rock = random() % ROCKS.size();
    table.csv.append(ROCKS[rock].first).append("\n");
    table.plain += "L" + std::to_string(rock) + "\n";
  }
  return table;
}

constexpr std::size_t WINDOW = 3;

// The plain walk's counts, with the labels the table spells.
Expected expectedOf(const QuotedTable& table) {
  Expected expected = countPlainly(table.plain, WINDOW);
  for (auto& label : expected.labels) label = ROCKS[std::stoul(label.substr(1))].second;
  return expected;
}

void expectEveryWayCounts(const QuotedTable& table, const std::vector<Way>& ways) {
  const Expected expected = expectedOf(table);
  testsupport::writeFile("table.csv", table.csv);
  for (const Way& way : ways) {
    StateLabels labels({});
    const Outcome outcome = countOneWay(way, table.csv, "table.csv", labels);
    ASSERT_EQ(outcome.error, "") << way.name;
    expectSame(expected, *outcome.tallies, labels, WINDOW, way.name);
    if (testing::Test::HasFailure()) return;
  }
}

CountingSettings rocksBySite() {
  CountingSettings settings;
  settings.layout.column = "rock";
  settings.layout.byColumn = "site";
  settings.window = WINDOW;
  return settings;
}

// Every block size cuts the table at every byte; one and three threads, and
// a file read in pieces of 3 bytes.
TEST(QuotedTables, EveryCutOfASmallTableCountsWhatOneWalkCounts) {
  testsupport::ScratchDirectory scratch;
  const QuotedTable table = quotedTable(14, 5);
  std::vector<std::size_t> blockSizes;
  for (std::size_t size = 1; size <= table.csv.size() + 1; ++size) blockSizes.push_back(size);
  expectEveryWayCounts(table, everyWay(rocksBySite(), blockSizes, {1, 3}, {3}));
}

TEST(QuotedTables, LongerTablesCountWhatOneWalkCounts) {
  testsupport::ScratchDirectory scratch;
  for (const std::uint32_t seed : {1U, 2U}) {
    expectEveryWayCounts(quotedTable(400, seed), everyWay(rocksBySite(), {7, 64, 1000, std::size_t{1} << 20U}));
  }
}

}  // namespace
}  // namespace lagfit
