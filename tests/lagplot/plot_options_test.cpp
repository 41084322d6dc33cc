// The command line: what each option asks for, the usage errors, and the
// choices that are checked against the table once it is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/errors.h"
#include "lagplot/plot_options.h"

namespace {

using cli::UsageError;
using lagplot::Options;
using lagplot::View;

// Turns argument lists into Options and checks the fields, the refusals and their messages. Each
// list goes through parse, which reads it against the program's own option list and passes the
// outcome to optionsFrom, so a UsageError from either step reaches the test. Limits that depend on
// the data come second: checkAgainstTable takes the parsed options and a table that tableOf builds
// in memory, so no file is opened. The tests share no state, and each can run alone.
Options parse(const std::vector<std::string_view>& arguments) {
  return lagplot::optionsFrom(cli::parseArguments(lagplot::lagplotProgram().options, arguments));
}

// What was not asked for stays an empty optional, so a reader of outputPath, lags or states has to
// test it before dereferencing, while tablePath has a default of its own.
TEST(Options, DefaultIsTheGridOfDravolinTxtOnStandardOutput) {
  const auto options = parse({});
  EXPECT_EQ(options.view, View::GRID);
  EXPECT_EQ(options.tablePath, "Dravolin.TXT");
  EXPECT_FALSE(options.outputPath);
  EXPECT_FALSE(options.lags);
  EXPECT_FALSE(options.states);
}

// The one argument that is neither an option nor an option's value names the table, even between
// two options. A long option takes its value after "=" or as the next argument, and -o also takes
// it joined.
TEST(Options, TakesValuesSeparateOrJoinedAndATableAnywhere) {
  const auto options = parse({"--lags=5:20", "other.txt", "-oout.svg", "--states", "3-5,1,4"});
  EXPECT_EQ(options.tablePath, "other.txt");
  EXPECT_EQ(*options.outputPath, "out.svg");
  EXPECT_EQ(options.lags->first, 5);
  EXPECT_EQ(options.lags->last, 20);
  // The list 3-5,1,4 names 3, 4, 5, 1 and 4; the result is in ascending order and holds the
  // repeated 4 once.
  EXPECT_EQ(*options.states, (std::vector<int>{1, 3, 4, 5}));
  // After "--" a leading dash no longer marks an option, which lets a table be named -table.
  EXPECT_EQ(parse({"--", "-table"}).tablePath, "-table");
}

TEST(Options, ChoosesTheViewAndItsLag) {
  const auto heatmap = parse({"--heatmap", "7"});
  EXPECT_EQ(heatmap.view, View::HEATMAP);
  EXPECT_EQ(heatmap.heatmapLag, 7);
  EXPECT_EQ(parse({"--csv"}).view, View::CSV);
}

// Every line here must fail in parse alone, before a table is known. Some values are malformed or
// out of range, some options lack a value or come twice, and others do not fit the view: --min-p
// needs a graph, --range a heat map, and --tpm is refused with the plain grid and with --csv.
TEST(Options, RefusesWhatCannotBeCarriedOut) {
  // Some refusals are easy to miss. The lags 3:3 fail because the first must be below the last. In
  // "--heatmap -o x.svg" an option stands where the lag belongs. "-o" and "--output" are one
  // option, so giving both repeats it. A graph and its dot text may not go to the same file.
  const std::vector<std::vector<std::string_view>> commandLines = {{"--bogus"},
                                                                   {"-x"},
                                                                   {"--lags"},
                                                                   {"--lags", "5"},
                                                                   {"--lags", "9:3"},
                                                                   {"--lags", "3:3"},
                                                                   {"--lags", "a:3"},
                                                                   {"--lags", "-1:3"},
                                                                   {"--states", ""},
                                                                   {"--states", "0"},
                                                                   {"--states", "4-2"},
                                                                   {"--states", "1,,2"},
                                                                   {"--states", "x"},
                                                                   {"--heatmap", "-1"},
                                                                   {"--heatmap", "1e3"},
                                                                   {"--heatmap", "99999999999"},
                                                                   {"--heatmap", "1", "--csv"},
                                                                   {"--heatmap", "1", "--lags", "0:3"},
                                                                   {"--heatmap", "-o", "x.svg"},
                                                                   {"--states", "1", "--states", "2"},
                                                                   {"-o", "a.svg", "--output=b.svg"},
                                                                   {"a", "b"},
                                                                   {"-o"},
                                                                   {"-o", ""},
                                                                   {"--csv=yes"},
                                                                   {"--version=2"},
                                                                   {"--scale", "log"},
                                                                   {"--scale", "Unit"},
                                                                   {"--period", "0"},
                                                                   {"--period", "Auto"},
                                                                   {"--graph", "--csv"},
                                                                   {"--dot", "g.dot", "--heatmap", "1"},
                                                                   {"--graph", "--lags", "0:3"},
                                                                   {"--dot", "g.dot", "-o", "g.svg"},
                                                                   {"--graph", "--dot", "-"},
                                                                   {"--graph", "--dot", "g.svg", "-o", "g.svg"},
                                                                   {"--dot", ""},
                                                                   {"--graph", "--min-p", "1.5"},
                                                                   {"--graph", "--min-p", "-0.1"},
                                                                   {"--graph", "--min-p", "0.00001"},
                                                                   {"--min-p", "0.1"},
                                                                   {"--tpm", "TPM.TXT"},
                                                                   {"--csv", "--tpm", "TPM.TXT"},
                                                                   {"--graph", "--scale", "unit"},
                                                                   {"--observed", ""},
                                                                   {"--observed", "-", "-"},
                                                                   {"--heatmap", "1", "--range", "1"},
                                                                   {"--heatmap", "1", "--range", "0.2:0.2"},
                                                                   {"--heatmap", "1", "--range", ".:1"},
                                                                   {"--heatmap", "1", "--range", "0.12345:1"},
                                                                   {"--heatmap", "1", "--range", "0:1001"},
                                                                   {"--heatmap", "1", "--range", "0.:1"},
                                                                   {"--range", "unit"},
                                                                   {"--csv", "--range", "unit"},
                                                                   {"--heatmap", "1", "--period", "2"},
                                                                   {"--csv", "--scale", "unit"},
                                                                   {"--heatmap", "1", "--observed", "o.txt"}};
  for (const auto& commandLine : commandLines) {
    // The failure text streams front(), so a command line added to the list must hold at least one
    // argument; front() of an empty vector is undefined.
    EXPECT_THROW(parse(commandLine), UsageError) << commandLine.front();
  }
}

// Whole messages are compared, so a change of wording, limit or example in an option's message has
// to be made here too. The message quotes the entire value as given: '2,x', not just the x.
TEST(Options, NumbersAreRefusedInTheCompanionsWording) {
  const std::pair<std::vector<std::string_view>, std::string> cases[] = {
      {{"--lags", "a:3"}, "option '--lags' needs two lags from 0 to 1000 as A:B, such as 0:100, not 'a:3'"},
      {{"--lags", "5"}, "option '--lags' needs two lags from 0 to 1000 as A:B, such as 0:100, not '5'"},
      {{"--heatmap", "1001"}, "option '--heatmap' needs a whole number from 0 to 1000, not '1001'"},
      {{"--period", "0"}, "option '--period' needs auto or a whole number from 1 to 80, not '0'"},
      {{"--states", "2,x"}, "option '--states' needs states such as 1,3-5, not '2,x'"},
      {{"--heatmap", "1", "--range", ".:1"},
       "option '--range' needs auto, unit or LO:HI, two numbers of at most 4 decimals such as 0.05:0.15, not '.:1'"},
      {{"--graph", "--min-p", "0.00001"},
       "option '--min-p' needs a probability from 0 to 1 of at most 4 decimals, not '0.00001'"},
  };
  for (const auto& [commandLine, message] : cases) {
    try {
      parse(commandLine);
      // ADD_FAILURE records the miss and lets the loop go on; FAIL would return from the test and
      // skip the remaining cases.
      ADD_FAILURE() << message;
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

// Bounds of a colour range are held as whole ten-thousandths, the unit of the table's values:
// -0.25 becomes -2500 and 12.5 becomes 125000. That is why at most 4 decimals are accepted.
TEST(Options, ChooseTheScalesPhasesAndColourRange) {
  EXPECT_EQ(parse({}).scale, lagplot::GridScale::FREE);
  EXPECT_EQ(parse({"--scale", "unit"}).scale, lagplot::GridScale::UNIT);
  EXPECT_EQ(parse({"--scale=shared"}).scale, lagplot::GridScale::SHARED);
  EXPECT_EQ(parse({}).period, 1);
  EXPECT_EQ(parse({"--period", "4"}).period, 4);
  EXPECT_EQ(parse({"--period", "80"}).period, 80);
  // The word auto sets a flag instead of a number, so code that needs the period has to look at
  // periodOfChain first.
  EXPECT_TRUE(parse({"--period", "auto"}).periodOfChain);
  EXPECT_TRUE(parse({"--period", "auto", "--tpm", "T.TXT"}).transitionPath);
  EXPECT_EQ(*parse({"--observed", "seen.txt"}).observedPath, "seen.txt");
  EXPECT_EQ(parse({"--heatmap", "1"}).range.kind, lagplot::ColourRangeKind::AUTO);
  EXPECT_EQ(parse({"--heatmap", "1", "--range", "unit"}).range.kind, lagplot::ColourRangeKind::UNIT);
  // The range is copied out of the temporary Options, so it stays valid after this statement.
  const auto given = parse({"--heatmap", "1", "--range", "-0.25:12.5"}).range;
  EXPECT_EQ(given.kind, lagplot::ColourRangeKind::GIVEN);
  EXPECT_EQ(given.low, -2500);
  EXPECT_EQ(given.high, 125000);
  EXPECT_EQ(parse({"--heatmap", "1", "--range", "0.0833:0.1"}).range.low, 833);
  // A value may begin with a dash and still belong to the option before it, and the digit before
  // the point may be left out.
  EXPECT_EQ(parse({"--heatmap", "1", "--range", "-.5:.5"}).range.low, -5000);
}

// Either --graph or --dot selects the graph view, but only --graph asks for the drawing; with
// --dot alone drawGraph stays false. The smallest edge is in ten-thousandths as well: the default
// 100 is a probability of 0.01, and .25 gives 2500. Both ends, 0 and 1, are allowed.
TEST(Options, ChooseTheGraphAndItsEdges) {
  EXPECT_EQ(parse({"--graph"}).view, lagplot::View::GRAPH);
  EXPECT_TRUE(parse({"--graph"}).drawGraph);
  EXPECT_EQ(parse({"--graph"}).smallestEdge, 100);
  const auto dotOnly = parse({"--dot", "g.dot", "--min-p", ".25"});
  EXPECT_EQ(dotOnly.view, lagplot::View::GRAPH);
  EXPECT_FALSE(dotOnly.drawGraph);
  EXPECT_EQ(*dotOnly.dotPath, "g.dot");
  EXPECT_EQ(dotOnly.smallestEdge, 2500);
  EXPECT_EQ(parse({"--graph", "--min-p", "0"}).smallestEdge, 0);
  EXPECT_EQ(parse({"--graph", "--min-p", "1"}).smallestEdge, 10000);
  EXPECT_TRUE(parse({"--csv", "--wait"}).waitForWriter);
}

// Builds a table of zeros whose last lag is the second argument. Lag 0 counts too, so lagCount is
// one more: tableOf(1, 2) has 3 lags and 1 * 1 * 3 = 3 units.
lagplot::LagTable tableOf(int states, int lags) {
  lagplot::LagTable table;
  table.stateCount = states;
  table.lagCount = lags + 1;
  table.units.assign(static_cast<std::size_t>(states * states * (lags + 1)), 0);
  return table;
}

TEST(Options, AreCheckedAgainstTheTable) {
  // Thirteen states are one more than a grid takes, so the same table serves both sides of that
  // limit: 1-12 passes and 1-13 is refused although all of them exist. The heat map and the CSV
  // pass without a choice of states.
  const auto table = tableOf(13, 50);
  const auto check = [&](const std::vector<std::string_view>& arguments) {
    // An error from parse would satisfy EXPECT_THROW as well, so the arguments used with check
    // must be valid by themselves. The lag 51, for example, is within the 1000 that parse allows
    // and fails only against a table that ends at lag 50.
    lagplot::checkAgainstTable(parse(arguments), table);
  };
  EXPECT_NO_THROW(check({"--states", "1-12"}));
  EXPECT_NO_THROW(check({"--heatmap", "50"}));
  EXPECT_NO_THROW(check({"--csv"}));
  EXPECT_NO_THROW(check({"--states", "13", "--lags", "0:50"}));
  EXPECT_THROW(check({"--states", "14"}), UsageError);
  EXPECT_THROW(check({"--lags", "0:51"}), UsageError);
  EXPECT_THROW(check({"--heatmap", "51"}), UsageError);
  EXPECT_THROW(check({"--states", "1-13"}), UsageError);
  // A chain of N states has a period of at most N.
  EXPECT_NO_THROW(check({"--states", "1-2", "--period", "13"}));
  // The bound is the 13 states of the table, not the two chosen for the grid.
  EXPECT_THROW(check({"--states", "1-2", "--period", "14"}), UsageError);
  try {
    lagplot::checkAgainstTable(parse({"--states", "2"}), tableOf(1, 2));
    FAIL() << "state 2 of a table of 1 state was accepted";
  } catch (const UsageError& error) {
    // Both sides are C strings, so EXPECT_STREQ is needed to compare their characters; EXPECT_EQ
    // would compare pointers. A table of one state also checks the singular "1 state".
    EXPECT_STREQ(error.what(), "--states: the table has 1 state, not 2");
  }
}

// With no --states given, the grid would show all 13 states. The test looks only for the two
// option names in the message, so the rest of its wording may change.
TEST(Options, TooManyStatesForAGridNameTheWaysOut) {
  try {
    lagplot::checkAgainstTable(parse({}), tableOf(13, 2));
    FAIL() << "a grid of 13 states was accepted";
  } catch (const UsageError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find("--states"), std::string::npos) << message;
    EXPECT_NE(message.find("--heatmap"), std::string::npos) << message;
  }
}

}  // namespace
