// The input is read by the C library's buffered files; standard input is
// in binary mode (main), so the bytes are the same on every system.
#include "lagfit/fit_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/errors.h"
#include "cli/exit_status.h"
#include "cli/streams.h"
#include "lagfit/counts/count_files.h"
#include "lagfit/counts/saved_counts.h"
#include "lagfit/estimation/counting_pass.h"
#include "lagfit/estimation/group_counter.h"
#include "lagfit/estimation/reordering.h"
#include "lagfit/estimation/worker_count.h"
#include "lagfit/homogeneity/homogeneity_test.h"
#include "lagfit/input/input_error.h"
#include "lagfit/markov_check/markov_check.h"
#include "lagfit/output/fit_json.h"
#include "lagfit/output/input_notes.h"
#include "lagfit/output/matrix_file_text.h"
#include "lagfit/output/observed_table.h"
#include "lagfit/output/report.h"

namespace lagfit {

namespace {

// The counts of one block take this much room for each lag counted, and
// each thread holds BLOCKS_HELD_PER_THREAD blocks; the threads are fewer
// where many lags would make them take too much.
constexpr std::size_t BYTES_PER_LAG = MAX_STATES * MAX_STATES * sizeof(std::uint64_t);
constexpr std::size_t COUNTING_MEMORY = std::size_t{256} << 20U;

std::vector<std::string> outputsOf(const FitOptions& options) {
  if (options.saveCounts) return {*options.saveCounts};
  std::vector<std::string> outputs{options.output};
  if (options.labelFile) outputs.push_back(*options.labelFile);
  if (options.observedFile) outputs.push_back(*options.observedFile);
  if (options.jsonFile) outputs.push_back(*options.jsonFile);
  return outputs;
}

// The largest lag of the pairs counted: that of the last lag test, of the
// observed table, and for saved counts that of --lags too, so that a run
// on them can write the observed table.
std::size_t windowOf(const FitOptions& options) {
  return std::max<std::size_t>(
      {2, options.checkLags, options.observedFile || options.saveCounts ? options.lags : std::size_t{0}});
}

// Every output is named before the counting pass, so that one that exists
// (without --force) or cannot be an output stops the run before it reads.
void addOutputs(const FitOptions& options, cli::OutputSet& outputs, std::ostream& out) {
  for (const auto& path : outputsOf(options)) outputs.add(path, out);
}

void writeFile(cli::OutputSet& outputs, const std::string& path, const std::string& bytes) {
  cli::OutputDestination& destination = outputs.output(path);
  destination.write(bytes);
  destination.finish();
}

struct InputFile {
  std::FILE* file = nullptr;
  bool owned = false;
  ~InputFile() {
    if (owned) std::fclose(file);
  }
};

CountedInput countInput(const FitOptions& options, StateLabels& labels, ProgressLine& progress,
                        OrderedCounts* alsoCounting = nullptr) {
  InputFile input;
  const bool named = options.input != cli::STANDARD_INPUT_OPERAND;
  std::error_code folder;
  if (named && std::filesystem::is_directory(std::filesystem::path(options.input), folder)) {
    throw cli::RunFailure("cannot open " + options.input + ": " + cli::systemReason(EISDIR));
  }
  if (!named) {
    input.file = stdin;
  } else {
    errno = 0;
    input.file = std::fopen(options.input.c_str(), "rb");
    if (input.file == nullptr) {
      throw cli::RunFailure("cannot open " + options.input + ": " + cli::systemReason(errno));
    }
    input.owned = true;
  }
  CountingSettings settings;
  settings.layout = options.layout;
  settings.window = windowOf(options);
  settings.alsoCounting = alsoCounting;
  settings.progress = &progress;
  const std::size_t affordable =
      std::max<std::size_t>(1, COUNTING_MEMORY / (BLOCKS_HELD_PER_THREAD * nearWindowOf(settings) * BYTES_PER_LAG));
  settings.threads = std::min(workerCount(), affordable);
  try {
    // A regular file is read by the counting threads themselves.
    std::error_code error;
    if (named && std::filesystem::is_regular_file(std::filesystem::path(options.input), error)) {
      return countFile(options.input, settings, labels);
    }
    return countStream(input.file, settings, labels);
  } catch (const InputError& error) {
    throw cli::RunFailure(cli::inputName(options.input) + ": " + error.what());
  }
}

std::string inputNameOf(const FitOptions& options) {
  if (options.inputName) return *options.inputName;
  if (options.counts.empty()) return cli::inputName(options.input);
  std::string names;
  for (const std::string& path : options.counts) names += (names.empty() ? "" : ", ") + cli::inputName(path);
  return names;
}

// --save-counts: the counts of the input, or of the saved counts joined,
// and nothing else; an input without observations has counts too (its
// missing values and sequence ends join the parts around it).
int saveCounts(const FitOptions& options, StateLabels& labels, cli::OutputSet& outputs, ProgressLine& progress) {
  if (options.counts.empty()) {
    writeFile(outputs, *options.saveCounts, savedCountsText(labels.labels(), countInput(options, labels, progress)));
  } else {
    const CountFiles files = readCountFiles(options.counts, windowOf(options), labels, std::cin);
    if (!files.saved) {
      throw cli::RunFailure(
          "option '--save-counts' saves the counts of observations, and count tables give no sequences");
    }
    writeFile(outputs, *options.saveCounts, savedCountsText(labels.labels(), *files.saved));
  }
  outputs.commit();
  return cli::STATUS_SUCCESS;
}

// The counts of the run: of the input, or of the files of --counts; and
// with --homogeneity those of its groups.
Tallies countsOfRun(const FitOptions& options, StateLabels& labels, std::vector<GroupTally>& groups,
                    ProgressLine& progress) {
  if (options.counts.empty()) {
    std::optional<GroupCounter> grouped;
    if (options.homogeneity) grouped.emplace(*options.homogeneity, options.windows);
    Tallies tallies = closedCounts(countInput(options, labels, progress, grouped ? &*grouped : nullptr));
    if (grouped) {
      try {
        groups = grouped->finish();
      } catch (const InputError& error) {
        throw cli::RunFailure(inputNameOf(options) + ": " + error.what());
      }
    }
    if (tallies.observations == 0) throw cli::RunFailure(inputNameOf(options) + " holds no observations");
    return tallies;
  }
  CountFiles files = readCountFiles(options.counts, windowOf(options), labels, std::cin);
  if (files.saved) {
    Tallies tallies = closedCounts(*files.saved);
    if (tallies.observations == 0) throw cli::RunFailure(inputNameOf(options) + " hold no observations");
    return tallies;
  }
  Tallies tallies = tableTallies(std::move(*files.tables));
  std::uint64_t transitions = 0;
  for (std::size_t from = 0; from < MAX_STATES; ++from) {
    for (std::size_t to = 0; to < MAX_STATES; ++to) transitions += tallies.counts.pair(1, from, to);
  }
  if (transitions == 0)
    throw cli::RunFailure(inputNameOf(options) + ": the count tables give no transitions of one step");
  for (std::size_t k = 2; options.observedFile && k <= options.lags; ++k) {
    if (!tallies.holdsLag(k)) {
      throw cli::RunFailure(inputNameOf(options) + ": option '--observed' needs the k-step counts for k = 1 to " +
                            std::to_string(options.lags) + ", and the count tables give none for lag " +
                            std::to_string(k));
    }
  }
  return tallies;
}

std::vector<std::string> labelsInOrder(const StateLabels& labels, const std::vector<std::size_t>& order) {
  std::vector<std::string> ordered;
  ordered.reserve(order.size());
  for (const std::size_t state : order) ordered.push_back(labels.labels()[state]);
  return ordered;
}

}  // namespace

int runFit(const FitOptions& options, std::ostream& out, std::ostream& err) {
  cli::OutputSet outputs(options.force ? cli::ExistingOutput::REPLACE : cli::ExistingOutput::REFUSE);
  addOutputs(options, outputs, out);
  ProgressLine progress(err, !options.quiet && ProgressLine::standardErrorIsTerminal());
  // The line is gone before the report, or before the message of a failure.
  struct Cleared {
    ProgressLine& line;
    ~Cleared() { line.finish(); }
  } cleared{progress};
  StateLabels labels(options.states);
  if (options.saveCounts) return saveCounts(options, labels, outputs, progress);
  std::vector<GroupTally> groups;
  const Tallies counted = countsOfRun(options, labels, groups, progress);
  const std::vector<std::size_t> order = labels.finalOrder(options.order);
  const Tallies tallies = reorderStates(counted, order);

  FitResult result;
  result.inputName = inputNameOf(options);
  result.labels = labelsInOrder(labels, order);
  result.notes = inputNotes(tallies, result.labels, options.layout.missingLabel.has_value());
  const std::size_t states = result.labels.size();
  Estimates estimates;
  try {
    estimates = estimateMatrix(tallies.counts, states, options.estimation, result.labels);
  } catch (const InputError& error) {
    throw cli::RunFailure(result.inputName + ": " + error.what());
  }
  CheckSettings checkSettings;
  checkSettings.lastLag = options.checkLags;
  checkSettings.bootstrap = options.bootstrap;
  checkSettings.simulations = options.simulations;
  checkSettings.seed = options.seed;
  checkSettings.threads = workerCount();
  checkSettings.estimation = options.estimation;
  checkSettings.progress = &progress;
  if (!tallies.holdsSequences()) {
    checkSettings.simulationWithheld = "count tables give no sequences to draw the bootstrap's data sets from";
  }
  const MarkovCheck check = checkMarkov(tallies, states, estimates.probabilities, checkSettings);
  std::optional<HomogeneityTest> homogeneity;
  if (options.homogeneity) {
    homogeneity = testHomogeneity(reorderGroups(groups, order), *options.homogeneity, states, estimates.probabilities,
                                  checkSettings);
  }

  result.tallies = &tallies;
  result.estimates = &estimates;
  result.check = &check;
  if (homogeneity) result.homogeneity = &*homogeneity;
  result.confidence = options.estimation.confidence;
  result.prior = options.estimation.prior;
  result.emptyRows = options.estimation.emptyRows;
  result.lags = options.lags;
  result.checkLags = options.checkLags;
  result.simulations = options.simulations;
  result.seed = options.seed;
  result.transitionFile = options.output;
  result.labelFile = options.labelFile;
  result.observedFile = options.observedFile;

  writeFile(outputs, options.output, transitionFileText(estimates.probabilities, states, options.lags));
  if (options.labelFile) {
    std::string map;
    for (std::size_t state = 0; state < states; ++state) map += stateMapLine(result, state) + "\n";
    writeFile(outputs, *options.labelFile, map);
  }
  if (options.observedFile)
    writeFile(outputs, *options.observedFile, observedTableText(tallies.counts, states, options.lags));
  if (options.json && options.jsonFile) writeFile(outputs, *options.jsonFile, jsonDocument(result));
  outputs.commit();
  progress.finish();
  if (options.json && !options.jsonFile) {
    out << jsonDocument(result);
  } else if (!options.quiet) {
    out << reportText(result);
  }
  return cli::STATUS_SUCCESS;
}

}  // namespace lagfit
