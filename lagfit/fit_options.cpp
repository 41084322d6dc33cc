// The options and their values. Numbers are read as every companion reads
// them (cli/option_numbers.h).
#include "lagfit/fit_options.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "cli/errors.h"
#include "cli/option_numbers.h"
#include "lagfit/output/report_numbers.h"
#include "numeric/special_functions.h"

namespace lagfit {

namespace {

// Turns the parsed command line into a FitOptions, and throws a UsageError at the first value or
// combination that cannot be used. lagfitProgram holds the table of options and the help text, and
// fitOptionsFrom asks for each option by its name there. The helpers check what one value cannot
// show by itself: a list of states, a prior against the confidence, and output names against each
// other. Those last two checks run once the values they compare have been read.
std::vector<std::string> stateList(const std::string& text) {
  std::vector<std::string> states;
  std::set<std::string> seen;
  std::size_t at = 0;
  for (;;) {
    const std::size_t comma = text.find(',', at);
    // In "a, b" the first comma is at 1, which gives "a"; the rest from 2 on is " b", trimmed to
    // "b". Trimming comes before the checks, so "a, a" counts as a state named twice.
    const std::string state =
        std::string(trimmed(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
    // An empty text, "a,,b" and "a," all end here: what follows the last comma is read as a state
    // even when nothing is there.
    if (state.empty()) throw cli::UsageError("option '--states' has an empty state in '" + text + "'");
    if (!seen.insert(state).second) throw cli::UsageError("option '--states' names '" + state + "' twice");
    states.push_back(state);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  if (states.size() > MAX_STATES) {
    throw cli::UsageError("option '--states' names " + std::to_string(states.size()) +
                          " states; lagtable takes at most " + std::to_string(MAX_STATES));
  }
  return states;
}

// With a prior A, an interval is the equal-tailed credible interval of a
// Beta(n(i,j) + A, n(i) - n(i,j) + (N-1) A) posterior, and the estimate its
// mean. The mean lies below the distribution's quantile of
// P(A, A), the regularised gamma function, and above that of 1 - P(A, A),
// for every count and number of states, and comes as close to them as the
// counts grow. So every interval holds its estimate exactly when
// (1 + C) / 2 >= P(A, A), that is C >= 2 P(A, A) - 1.
double smallestConfidenceFor(double prior) { return 2.0 * numeric::regularisedGammaP(prior, prior) - 1.0; }

// The smallest prior for a confidence: P(A, A) falls as A grows.
double smallestPriorFor(double confidence) {
  // The search covers 300 powers of ten, so it halves the range of exponents and not of values:
  // the first middle is sqrt(1e-300 * 1) = 1e-150. An arithmetic middle would spend its steps near
  // 1 and come down to small priors slowly.
  double low = 1e-300;
  double high = 1.0;
  for (int step = 0; step < 200; ++step) {
    const double middle = std::sqrt(low * high);
    // A middle that needs more confidence than is given is too small a prior, so the answer lies
    // above it.
    if (smallestConfidenceFor(middle) > confidence) {
      low = middle;
    } else {
      high = middle;
    }
  }
  // The upper end is taken because, of the two, it is the one that needs the smaller confidence.
  return high;
}

// A value shown in a message, rounded up to four significant digits.
std::string roundedUp(double value) {
  // For 0.0123456 the scale grows to 100000, where the value is 1234.56; that is rounded up to
  // 1235 and shown as 0.01235. Rounding to the nearest could give a prior just below the limit,
  // which would be refused in its turn. The bound of 300 ends the loop for a value of 0 and keeps
  // the scale within a double.
  double scale = 1.0;
  int decimals = 0;
  while (value * scale < 1000.0 && decimals < 300) {
    scale *= 10.0;
    ++decimals;
  }
  return fixedDecimals(std::ceil(value * scale) / scale, decimals);
}

void refusePriorTooSmall(const EstimateSettings& estimation, const cli::ParsedArguments& arguments) {
  // A prior of 0 makes no posterior, so there is nothing to check. A prior of 1 needs a confidence
  // of 2 * 0.632 - 1, about 0.264, and passes at 0.95; smaller priors need more.
  if (!(estimation.prior > 0.0) || smallestConfidenceFor(estimation.prior) <= estimation.confidence) return;
  // Rounded up to the four decimals the message shows, so that the confidence it names is enough:
  // 0.98123 becomes 0.9813.
  const double confidence = std::ceil(smallestConfidenceFor(estimation.prior) * 1e4) / 1e4;
  // The prior's text is read without a test because a prior above 0 comes from the option, its
  // default being 0; the confidence may be unset, so its default is spelt out.
  throw cli::UsageError("option '--prior' " + *arguments.value("prior") + " is too small for the confidence " +
                        arguments.value("confidence").value_or("0.95") +
                        ": the credible interval of a count of 0 would not hold its estimate; give --prior " +
                        roundedUp(smallestPriorFor(estimation.confidence)) + " or more" +
                        (confidence < 1.0 ? ", or --confidence " + fixedDecimals(confidence, 4) + " or more" : ""));
}

// Compares each pair of output names once, as text. The matrix file takes part under its default
// name too, so --labels TPM.TXT is refused even where -o is not given. A JSON result that goes in
// place of the report has no name here, as fitOptionsFrom has reset it.
void refuseSameFile(const FitOptions& options) {
  std::vector<std::pair<std::string, std::string>> outputs{{"-o", options.output}};
  if (options.labelFile) outputs.emplace_back("--labels", *options.labelFile);
  if (options.observedFile) outputs.emplace_back("--observed", *options.observedFile);
  if (options.jsonFile) outputs.emplace_back("--json", *options.jsonFile);
  if (options.saveCounts) outputs.emplace_back("--save-counts", *options.saveCounts);
  for (std::size_t first = 0; first < outputs.size(); ++first) {
    for (std::size_t second = first + 1; second < outputs.size(); ++second) {
      if (outputs[first].second == outputs[second].second) {
        throw cli::UsageError(outputs[first].first + " and " + outputs[second].first + " name the same file '" +
                              outputs[first].second + "'");
      }
    }
  }
}

}  // namespace

const cli::ProgramInterface& lagfitProgram() {
  using cli::ValueRule;
  // Built at the first call and kept for the program's life, so the reference returned stays
  // valid. The long names are the keys fitOptionsFrom looks options up by, and a changed name has
  // to change there as well; the defaults written in the help are plain text and follow no
  // constant.
  static const cli::ProgramInterface program{
      "lagfit",
      "[OPTIONS] [FILE|-]",
      "Estimates the one-step transition matrix of a Markov chain from a log of\n"
      "observed states (FILE, or standard input when none or - is given), writes\n"
      "it as a TPM.TXT that lagtable reads, and checks whether a first-order\n"
      "Markov chain fits the data. One observation per line, the trimmed line\n"
      "its state's label; a blank line ends a sequence.\n",
      {
          {"column", '\0', ValueRule::REQUIRED, "NAME|K", "column NAME, or the K-th, of a table with a header"},
          {"delimiter", '\0', ValueRule::REQUIRED, "C", "the table's separator (default ,)"},
          {"by", '\0', ValueRule::REQUIRED, "NAME|K", "start a new sequence wherever this column changes"},
          {"missing", '\0', ValueRule::REQUIRED, "LABEL", "a missing value, as is an empty cell"},
          {"max-label", '\0', ValueRule::REQUIRED, "BYTES",
           "the longest label, and line or record, read\n(default 65536)"},
          {"order", '\0', ValueRule::REQUIRED, "natural|seen",
           "natural (the default): numbers by value, then\nlabels; seen: as first seen"},
          {"states", '\0', ValueRule::REQUIRED, "A,B,...", "the states, in order, including any never observed"},
          {"prior", '\0', ValueRule::REQUIRED, "A", "add A to every count (default 0)"},
          {"empty", '\0', ValueRule::REQUIRED, "absorbing|uniform", "the row of a state with no departures"},
          {"confidence", '\0', ValueRule::REQUIRED, "C", "confidence of the intervals (default 0.95)"},
          {"output", 'o', ValueRule::REQUIRED, "FILE", "the matrix file (default TPM.TXT)"},
          {"force", '\0', ValueRule::NONE, {}, "overwrite files that exist"},
          {"lags", '\0', ValueRule::REQUIRED, "L", "NLAG of the matrix and of --observed (default 10)"},
          {"labels", '\0', ValueRule::REQUIRED, "FILE", "write the state map ('state 3 = sand') to FILE"},
          {"json", '\0', ValueRule::JOINED_ONLY, "FILE", "the result as JSON: to FILE, or in place of\nthe report"},
          {"observed", '\0', ValueRule::REQUIRED, "FILE", "the observed lag table, lags 0 to L"},
          {"check-lags", '\0', ValueRule::REQUIRED, "K", "test the k-step counts for k = 2 to K (default 3)"},
          {"bootstrap", '\0', ValueRule::REQUIRED, "auto|R",
           "auto (the default): simulations where no\nchi-square p holds, stopped as soon as they\ndecide; R: R for "
           "every test; 0: none"},
          {"seed", '\0', ValueRule::REQUIRED, "S", "seed of the simulations (default 1)"},
          {"counts", '\0', ValueRule::REQUIRED, "FILE",
           "read counts in place of observations: saved by\n--save-counts, joined in order, or a count "
           "table;\nrepeatable",
           true},
          {"save-counts", '\0', ValueRule::REQUIRED, "FILE",
           "only count, and write the counts to FILE, to be\njoined by --counts"},
          {"input-name", '\0', ValueRule::REQUIRED, "NAME", "the input's name in the report and the JSON"},
          {"homogeneity", '\0', ValueRule::REQUIRED, "by|windows:K",
           "test whether the --by groups, or the K parts of\neach sequence, share one matrix"},
          {"quiet", 'q', ValueRule::NONE, {}, "no report and no progress: only errors"},
      },
      "The intervals are exact (Clopper-Pearson), or with --prior the equal-tailed\n"
      "credible intervals of the Beta posterior. The Markov check compares the\n"
      "k-step counts with the matrix's powers, second order with first, and\n"
      "first order with independence by likelihood ratio, with chi-square\n"
      "p-values where they hold and parametric-bootstrap p-values. No existing\n"
      "file is overwritten without --force.\n"
      "\n"
      "Exit status: 0 when the matrix was written, 1 when the input or an output\n"
      "fails, 2 for a usage error.\n"};
  return program;
}

// Reads the options in an order the checks depend on: the prior and the confidence before
// refusePriorTooSmall, --by, --counts and --save-counts before --homogeneity, and every output
// name before refuseSameFile. An option not given leaves the member as FitOptions sets it, unless
// it is assigned here.
FitOptions fitOptionsFrom(const cli::ParsedArguments& arguments) {
  FitOptions options;
  if (const auto file = arguments.singleOperand("file")) options.input = *file;
  options.layout.column = arguments.value("column");
  if (const auto text = arguments.value("delimiter")) {
    // The first text is a backslash and a t, two characters as typed in a shell, and not a tab; a
    // real tab passes the test for one character below. An empty text fails both and is refused.
    if (*text == "\\t" || *text == "tab") {
      options.layout.delimiter = '\t';
    } else if (text->size() == 1 && (*text)[0] != '"' && (*text)[0] != '\n') {
      options.layout.delimiter = (*text)[0];
    } else {
      throw cli::UsageError("option '--delimiter' needs one character (or tab), not '" + *text + "'");
    }
  }
  options.layout.byColumn = arguments.value("by");
  if (options.layout.byColumn && !options.layout.column) throw cli::UsageError("option '--by' needs '--column'");
  if (arguments.given("delimiter") && !options.layout.column) {
    throw cli::UsageError("option '--delimiter' needs '--column'");
  }
  if (const auto text = arguments.value("missing")) {
    // Trimmed as an observation's line is, since a label with blanks around it could not equal a
    // trimmed one.
    const std::string_view label = trimmed(*text);
    if (label.empty()) throw cli::UsageError("option '--missing' needs a label, not '" + *text + "'");
    options.layout.missingLabel = std::string(label);
  }
  if (const auto text = arguments.value("max-label")) {
    options.layout.maxLabel =
        static_cast<std::size_t>(cli::wholeNumberOption("max-label", *text, 1, LARGEST_MAX_LABEL));
  }
  if (const auto text = arguments.value("order")) {
    // Natural is the default, so it needs no assignment and is named just to tell it from a wrong
    // value.
    if (*text == "seen") {
      options.order = StateOrder::SEEN;
    } else if (*text != "natural") {
      throw cli::UsageError("option '--order' needs natural or seen, not '" + *text + "'");
    }
  }
  if (const auto text = arguments.value("states")) {
    options.states = stateList(*text);
    // The list fixes the order of the states by itself, so even --order natural beside it is
    // refused.
    if (arguments.given("order")) throw cli::UsageError("options '--states' and '--order' cannot both be given");
  }
  if (const auto text = arguments.value("prior")) {
    // Both ends are allowed. The message writes the upper one out, so it has to change along with
    // LARGEST_PRIOR.
    options.estimation.prior = cli::numberOption("prior", *text, "a number from 0 to 1000000",
                                                 [](double value) { return value >= 0.0 && value <= LARGEST_PRIOR; });
  }
  if (const auto text = arguments.value("empty")) {
    if (*text == "absorbing") {
      options.estimation.emptyRows = EmptyRows::ABSORBING;
    } else if (*text == "uniform") {
      options.estimation.emptyRows = EmptyRows::UNIFORM;
    } else {
      throw cli::UsageError("option '--empty' needs absorbing or uniform, not '" + *text + "'");
    }
  }
  // The 0.95 in the help and in refusePriorTooSmall's message stands for this constant and has to
  // follow it.
  options.estimation.confidence = DEFAULT_CONFIDENCE;
  if (const auto text = arguments.value("confidence")) {
    options.estimation.confidence = cli::numberOption("confidence", *text, "a number between 0 and 1",
                                                      [](double value) { return value > 0.0 && value < 1.0; });
  }
  refusePriorTooSmall(options.estimation, arguments);
  if (const auto text = arguments.value("output")) {
    // The test is for the exact text -, which is why ./- reaches a file of that name.
    if (*text == cli::STANDARD_INPUT_OPERAND || text->empty()) {
      throw cli::UsageError("option '--output' needs a file name (a file named - as ./-)");
    }
    options.output = *text;
  }
  options.force = arguments.given("force");
  if (const auto text = arguments.value("lags"))
    options.lags = static_cast<std::size_t>(cli::wholeNumberOption("lags", *text, 1, LARGEST_LAGS));
  options.labelFile = arguments.value("labels");
  // Two members tell three cases apart: json false for no JSON, json true without a file for JSON
  // in place of the report, and json true with a file. --json= and --json=- both come down to the
  // second.
  options.json = arguments.given("json");
  options.jsonFile = arguments.value("json");
  if (options.jsonFile && (options.jsonFile->empty() || *options.jsonFile == cli::STANDARD_INPUT_OPERAND)) {
    options.jsonFile.reset();
  }
  options.observedFile = arguments.value("observed");
  if (const auto text = arguments.value("check-lags")) {
    // 1 is accepted although the tests begin at k = 2: the range 2 to K is then empty.
    options.checkLags = static_cast<std::size_t>(cli::wholeNumberOption("check-lags", *text, 1, LARGEST_LAGS));
  }
  if (const auto text = arguments.value("bootstrap")) {
    if (*text != "auto") {
      options.bootstrap = BootstrapMode::FIXED;
      // The number is read without wholeNumberOption so that a refusal can name auto as a choice
      // too. 0 is a fixed number like the others, and asks for no simulations.
      const auto simulations = cli::wholeNumberOf(*text);
      if (!simulations || *simulations > MOST_SIMULATIONS) {
        cli::refuseOptionValue("bootstrap", "auto or a whole number from 0 to " + std::to_string(MOST_SIMULATIONS),
                               *text);
      }
      options.simulations = static_cast<std::size_t>(*simulations);
    }
  }
  if (const auto text = arguments.value("seed")) {
    options.seed = cli::wholeNumberOption("seed", *text, 0, UINT64_MAX);
  }
  options.counts = arguments.values("counts");
  // Asks for the operand itself, as options.input may hold a default when no file was named.
  if (!options.counts.empty() && arguments.singleOperand("file")) {
    throw cli::UsageError("option '--counts' reads counts in place of the input file '" + options.input + "'");
  }
  // These options say how observations are read, which saved counts no longer need. --states,
  // --order and --prior are not in the list and stay open to --counts.
  for (const char* const layout : {"column", "by", "missing", "delimiter", "max-label"}) {
    if (!options.counts.empty() && arguments.given(layout)) {
      throw cli::UsageError(std::string("option '--") + layout + "' is for observations, not for '--counts'");
    }
  }
  // Standard input can be read through once, so a second - would find it at its end.
  if (std::count(options.counts.begin(), options.counts.end(), std::string(cli::STANDARD_INPUT_OPERAND)) > 1) {
    throw cli::UsageError("option '--counts' names standard input twice");
  }
  options.saveCounts = arguments.value("save-counts");
  if (options.saveCounts && (options.saveCounts->empty() || *options.saveCounts == cli::STANDARD_INPUT_OPERAND)) {
    throw cli::UsageError("option '--save-counts' needs a file name (a file named - as ./-)");
  }
  for (const char* const output : {"output", "labels", "json", "observed"}) {
    // Tests whether the option was given and not the member's value, because options.output has a
    // name by default and would be refused every time.
    if (options.saveCounts && arguments.given(output)) {
      throw cli::UsageError(std::string("option '--save-counts' saves the counts and writes nothing else, so '--") +
                            output + "' has no place beside it");
    }
  }
  if (const auto text = arguments.value("homogeneity")) {
    if (*text == "by") {
      if (!options.layout.byColumn) throw cli::UsageError("option '--homogeneity by' needs '--by'");
      options.homogeneity = Grouping::BY;
    } else if (text->starts_with("windows:")) {
      options.homogeneity = Grouping::WINDOWS;
      // "windows:4" leaves "4" after the prefix. The least is 2, as a single part has no other to
      // be compared with; a bare "windows:" leaves an empty text to be read as the number.
      options.windows = static_cast<std::size_t>(
          cli::wholeNumberOption("homogeneity", text->substr(std::string("windows:").size()), 2, MOST_WINDOWS));
    } else {
      throw cli::UsageError("option '--homogeneity' needs by or windows:K, not '" + *text + "'");
    }
    if (!options.counts.empty()) {
      throw cli::UsageError("option '--homogeneity' needs observations: counts hold no groups or parts of sequences");
    }
    if (options.saveCounts) {
      throw cli::UsageError(
          "option '--save-counts' saves the counts and tests nothing, so '--homogeneity' has no "
          "place beside it");
    }
  }
  options.inputName = arguments.value("input-name");
  options.quiet = arguments.given("quiet");
  refuseSameFile(options);
  return options;
}

}  // namespace lagfit
