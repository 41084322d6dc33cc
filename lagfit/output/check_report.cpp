// The table is formed as rows of cells first, so that each column's width
// can come from its entries.
#include "lagfit/output/check_report.h"

#include <algorithm>

#include "lagfit/output/report_numbers.h"

namespace lagfit {

namespace {

// Appends the plain-text section on the Markov check: a table of the tests, notes on how the
// p-values were formed, lists of tests with a limitation, and the verdict. appendCheckSection()
// fixes that order and passes each test to small helpers, which return a piece of text or append a
// line to the string they are given. Each list is gathered in a string of its own first, so that
// its heading is printed only if some test belongs there. Sentences whose length depends on the
// data go through wrapped(), while fixed paragraphs carry their own line breaks.
constexpr int STATISTIC_DECIMALS = 4;
constexpr std::size_t COLUMN_GAP = 2;

std::string pText(const PValue& p) { return p.value ? fixedDecimals(*p.value, 4) : "-"; }

// For k = 3 this gives "lag 3: n_3(i,j) vs n_3(i) P^3".
std::string lagName(std::size_t k) {
  const std::string n = std::to_string(k);
  return "lag " + n + ": n_" + n + "(i,j) vs n_" + n + "(i) P^" + n;
}

using Row = std::vector<std::string>;

// The cells must keep the order and number of the header row in appendCheckSection(). `degrees` is
// false for the combined test, which has no degrees of freedom to show. An untestable test shows
// "-" for its statistic, and the number of simulations appears only beside a bootstrap p-value.
Row testRow(const std::string& name, const CheckedTest& test, bool degrees) {
  const LikelihoodRatio& ratio = test.ratio;
  const bool shown = test.testable();
  return {name,
          shown ? fixedDecimals(ratio.statistic, STATISTIC_DECIMALS) : "-",
          shown && degrees ? std::to_string(ratio.degreesOfFreedom) : "-",
          pText(test.chiSquare),
          pText(test.bootstrap),
          test.bootstrap.value ? std::to_string(test.bootstrap.simulations) : "-"};
}

// The first column to the left, the others to the right.
void appendTable(std::string& text, const std::vector<Row>& rows) {
  // The first row sets the number of columns, so there must be at least one row and none may have
  // more cells than the first. The header row sees to the former.
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const Row& row : rows) {
    for (std::size_t column = 0; column < row.size(); ++column) {
      widths[column] = std::max(widths[column], row[column].size());
    }
  }
  for (const Row& row : rows) {
    std::string line = "  " + row[0] + std::string(widths[0] - row[0].size(), ' ');
    for (std::size_t column = 1; column < row.size(); ++column) {
      // The gap is part of the width: the header "p chi-square" has 12 characters, so if no entry
      // is longer its column takes 14 and stays two spaces clear of the one before.
      line += rightAligned(row[column], widths[column] + COLUMN_GAP);
    }
    text += line + "\n";
  }
}

void appendSparseLine(std::string& text, const std::string& name, const CheckedTest& test) {
  const LikelihoodRatio& ratio = test.ratio;
  // An untestable test is left out even if it is sparse, because it already stands in the list of
  // untestable tests with its reason.
  if (!test.testable() || !ratio.sparse) return;
  text += "  " + name + ": " + std::to_string(ratio.cellsBelowFive) + " of " + std::to_string(ratio.cells) +
          " expected counts below 5, the smallest " + fixedDecimals(ratio.smallestExpected, 4) + "\n";
}

// Gives the counts and the cells, the two numbers whose ratio the heading of this list speaks of.
void appendUnsimulatedLine(std::string& text, const std::string& name, const CheckedTest& test) {
  const LikelihoodRatio& ratio = test.ratio;
  if (!test.tooSparseToSimulate) return;
  text += "  " + name + ": " + std::to_string(ratio.counted) + " counts in " + std::to_string(ratio.cells) + " cells\n";
}

void appendUntestableLine(std::string& text, const std::string& name, const CheckedTest& test) {
  if (!test.testable()) text += "  " + name + ": " + test.untestable + "\n";
}

// Words to lines of at most WRAP_WIDTH characters: the first line starts
// as the text does, the others after `indent`.
constexpr std::size_t WRAP_WIDTH = 100;
std::string wrapped(const std::string& words, const std::string& indent = "") {
  std::string text;
  std::size_t at = words.find_first_not_of(' ');
  // Leading spaces of the text are kept as the start of the first line, which is how callers
  // indent it. For a text that is empty or all spaces, `at` is npos: the whole text is taken here
  // and the loop does not run.
  std::string line = words.substr(0, at);
  bool lineHasWord = false;
  while (at < words.size()) {
    std::size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    const std::string word = words.substr(at, end - at);
    // The 1 is the space that would join the word: a line of 94 characters still takes a word of
    // 5, making 100, but not one of 6. A line without a word is never broken, so a word longer
    // than the width stands whole on a line of its own instead of leaving an empty line before it.
    if (lineHasWord && line.size() + 1 + word.size() > WRAP_WIDTH) {
      text += line + "\n";
      line = indent;
      lineHasWord = false;
    }
    line += (lineHasWord ? " " : "") + word;
    lineHasWord = true;
    // After the last word this goes past the end of the text, which ends the loop.
    at = end + 1;
  }
  return text + line + "\n";
}

// A whole number with its thousands grouped: 1,000,000.
std::string grouped(std::uint64_t number) {
  std::string digits = std::to_string(number);
  // Commas go in from the right, so an insertion does not move the digits still to be grouped. For
  // 1234567, `at` is 7 and gives 1234,567, then 4 and gives 1,234,567, then 1, which stops. A
  // number of three digits or fewer stays as it is.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string stretchesText(std::uint64_t count) {
  return count == 1 ? "the stretch" : "the " + grouped(count) + " stretches";
}

// How a bootstrap's data sets were shortened, as a sentence.
std::string shorteningText(const SimulatedLength& length, const std::string& whose, const ShorteningRule& rule) {
  const std::string part = "1/" + grouped(length.divisor);
  std::string how;
  // Three cases: all stretches were shortened, all were sampled whole, or long ones were shortened
  // and the others sampled. The wording depends on which of the two counts is zero, so this is
  // meant for a length whose shortened() holds, as bootstrapLines() checks.
  if (length.sampledStretches == 0) {
    how = (length.shortenedStretches == 1 ? "the stretch" : "each stretch") + std::string(" shortened to ") + part +
          " of its length";
  } else if (length.shortenedStretches == 0) {
    how = "1 in " + grouped(length.divisor) + " of the data's " + grouped(length.sampledStretches) +
          " stretches kept whole, in the order of first state and length";
  } else {
    // The product is the length from which a stretch is shortened: with longEnough 50 and divisor
    // 4, stretches of 200 transitions or more are cut to a quarter, which leaves them at least 50.
    how = stretchesText(length.shortenedStretches) + " of " + grouped(length.longEnough * length.divisor) +
          " transitions or more shortened to " + part + " of their length, and 1 in " + grouped(length.divisor) +
          " of the others kept whole";
  }
  return "  The data are plentiful, so " + whose +
         " data sets are shorter, of the data's shape: " + grouped(length.transitions) + " transitions each, " + part +
         " of the data's " + grouped(length.dataTransitions) + " (" + how +
         "): every cell the data inform still expects at least " + fixedDecimals(rule.fewest, 0) + " counts in them.";
}

std::string bootstrapLines(const FitResult& result) {
  const MarkovCheck& check = *result.check;
  std::string text;
  const std::string seed = " (seed " + std::to_string(result.seed) + ")";
  if (check.bootstrap == BootstrapMode::FIXED) {
    // Returns before the paragraph on the data sets, since with no simulations there are none to
    // describe.
    if (result.simulations == 0) return "  p bootstrap: none (--bootstrap 0).\n";
    text = "  p bootstrap: parametric bootstrap of " + std::to_string(result.simulations) + " data sets" + seed +
           " for every test.\n";
  } else {
    text = "  p bootstrap: parametric bootstrap where no chi-square p holds" + seed + ", each stopped once\n  " +
           std::to_string(STOPPING_EXCEEDANCES) +
           " simulated statistics reach the observed one (Besag and Clifford), at most " +
           std::to_string(MOST_AUTOMATIC_SIMULATIONS) + " data sets.\n";
  }
  text +=
      "  The data sets have the sequence lengths and first states of the data, drawn from the fitted chain,\n"
      "  or for independence from the frequencies of the states entered; each is refitted and tested as the\n"
      "  data were.\n";
  // The length may be missing, so it is tested before shortened() is asked. The indent passed to
  // wrapped() matches the two spaces that shorteningText() starts with, so that all lines of the
  // sentence align.
  if (check.chainLength && check.chainLength->shortened()) {
    text += wrapped(shorteningText(*check.chainLength, "the fitted chain's", check.shortening), "  ");
  }
  if (check.independenceLength && check.independenceLength->shortened()) {
    text += wrapped(shorteningText(*check.independenceLength, "the independent draws'", check.shortening), "  ");
  }
  return text;
}

// The tests the combined statistic sums, as a phrase: "lags 2 to 4, 6
// and 8 and the order test"; runs of consecutive lags are ranges.
std::string combinedParts(const MarkovCheck& check) {
  const std::vector<std::size_t>& lags = check.combinedLags;
  std::vector<std::string> pieces;
  // Each pass takes one run of consecutive lags and goes on after it, which needs the lags in
  // ascending order. For 2, 3, 4, 6, 8 the first run ends at index 2 and gives "2 to 4"; then 6
  // and 8 follow as pieces of their own.
  for (std::size_t at = 0; at < lags.size();) {
    std::size_t end = at;
    while (end + 1 < lags.size() && lags[end + 1] == lags[end] + 1) ++end;
    pieces.push_back(end > at ? std::to_string(lags[at]) + " to " + std::to_string(lags[end])
                              : std::to_string(lags[at]));
    at = end + 1;
  }
  std::string text;
  // The plural goes by the number of lags, not of pieces: "2 to 4" is one piece but three lags.
  if (!pieces.empty()) text = lags.size() == 1 ? "lag " : "lags ";
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    // The first piece is tested for before the last, so a single piece gets no "and" in front.
    text += (at == 0 ? "" : at + 1 == pieces.size() ? " and " : ", ") + pieces[at];
  }
  // If no lag is summed the phrase is just "the order test", without a leading "and".
  if (check.combinedHasOrder) text += std::string(text.empty() ? "" : " and ") + "the order test";
  return text;
}

std::string verdictText(const MarkovCheck& check) {
  // This must come first: the sentence at the end dereferences check.rejected, which has to be set
  // for every other basis. The full stop is added here, so the reason should come without one.
  if (check.verdictBasis == VerdictBasis::NONE) return wrapped("No verdict: " + check.noVerdict + ".");
  std::string basis;
  std::string p;
  if (check.verdictBasis == VerdictBasis::COMBINED) {
    basis = "the combined test (" + combinedParts(check) + ")";
    p = "bootstrap p = " + pText(check.combined.bootstrap);
  } else {
    basis = "the order test (second order vs first order)";
    // The order test's bootstrap p-value goes before its chi-square one, which is quoted only when
    // there is no bootstrap p-value.
    p = (check.order.bootstrap.value ? "bootstrap p = " + pText(check.order.bootstrap)
                                     : "chi-square p = " + pText(check.order.chiSquare));
  }
  return wrapped("Verdict: at the " + fixedDecimals(check.level * 100.0, 0) + "% level, " + basis + " " +
                 (*check.rejected ? "rejects" : "does not reject") + " a first-order Markov chain (" + p + ").");
}

}  // namespace

// Needs a result that holds a check, as it is dereferenced untested. The section is added to the
// end of `text`; what is there already is left alone.
void appendCheckSection(std::string& text, const FitResult& result) {
  const MarkovCheck& check = *result.check;
  text += "Markov check: likelihood-ratio (G) tests of a first-order Markov chain:\n";
  // The header is a row like the others, so its words count towards the column widths too.
  std::vector<Row> rows{{"test", "G", "df", "p chi-square", "p bootstrap", "simulations"}};
  for (std::size_t index = 0; index < check.lags.size(); ++index) {
    rows.push_back(testRow(lagName(index + 2), check.lags[index], true));
  }
  rows.push_back(testRow("second order vs first order", check.order, true));
  rows.push_back(testRow("independence vs first order", check.independence, true));
  if (check.hasCombined) rows.push_back(testRow("combined", check.combined, false));
  appendTable(text, rows);
  // The parts of the sum are named only when the sum could be tested; hasCombined alone merely
  // puts the row in the table.
  if (check.hasCombined && check.combined.testable()) {
    text += wrapped("  combined: the sum of the G of " + combinedParts(check) + ".", "  ");
  }
  text +=
      "  df count only the cells the data can inform. A small p for independence means the chain has\n"
      "  memory; a small p elsewhere means a first-order chain does not fit.\n"
      "  p chi-square: where Cochran's rule holds; none for the lag tests and their sum, whose statistics\n"
      "  do not follow a chi-square law when P is estimated from the same transitions.\n";
  text += bootstrapLines(result);
  std::string untestable;
  for (std::size_t index = 0; index < check.lags.size(); ++index) {
    appendUntestableLine(untestable, "lag " + std::to_string(index + 2), check.lags[index]);
  }
  appendUntestableLine(untestable, "second order vs first order", check.order);
  appendUntestableLine(untestable, "independence vs first order", check.independence);
  if (!untestable.empty()) text += "Not testable:\n" + untestable;
  // Only the order and independence tests can appear here: the lag tests get no chi-square p-value
  // at all, as the paragraph above says, so Cochran's rule decides nothing for them.
  std::string sparse;
  appendSparseLine(sparse, "second order vs first order", check.order);
  appendSparseLine(sparse, "independence vs first order", check.independence);
  if (!sparse.empty()) {
    text +=
        "Too sparse for the chi-square approximation (Cochran's rule: an expected count below 1,\n"
        "or more than a fifth of them below 5):\n" +
        sparse;
  }
  // Here the lag tests are included, since too few counts per cell deprive them of a bootstrap
  // p-value just as they do the other two.
  std::string unsimulated;
  for (std::size_t index = 0; index < check.lags.size(); ++index) {
    appendUnsimulatedLine(unsimulated, "lag " + std::to_string(index + 2), check.lags[index]);
  }
  appendUnsimulatedLine(unsimulated, "second order vs first order", check.order);
  appendUnsimulatedLine(unsimulated, "independence vs first order", check.independence);
  if (!unsimulated.empty()) {
    text += "Too sparse even for the bootstrap (fewer than " + std::to_string(FEWEST_COUNTS_PER_CELL) +
            " counts per cell on average: data drawn from\n"
            "a chain fitted to so few counts mislead), so without a bootstrap p-value, nor in the sum:\n" +
            unsimulated;
  }
  // verdictText() already ends its last line, so this further line break leaves an empty line
  // after the section.
  text += verdictText(check) + "\n";
}

}  // namespace lagfit
