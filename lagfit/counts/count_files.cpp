// Saved counts are joined by the merge that joins the blocks of a pass,
// with its edges left open, so that what the files make is itself one part
// of an input: saved again, it joins other parts as exactly.
#include "lagfit/counts/count_files.h"

#include <limits>

#include "cli/errors.h"
#include "cli/streams.h"
#include "lagfit/counts/saved_counts.h"
#include "lagfit/input/input_error.h"

namespace lagfit {

namespace {

// The values of the --by column at the two ends of what is joined so far.
struct JoinedEnds {
  bool any = false;
  std::optional<std::string> firstByValue;
  std::string lastByValue;
  bool byteOrderMark = false;
  std::uint64_t observations = 0;
};

void joinSaved(const SavedCounts& saved, const std::string& name, std::size_t window, StateLabels& labels,
               CountMerger& merger, JoinedEnds& ends) {
  const PartCounts& part = saved.counted.part;
  if (part.counts.window < window) {
    throw cli::RunFailure(name + ": the saved counts hold the pairs up to lag " + std::to_string(part.counts.window) +
                          "; this run needs them up to lag " + std::to_string(window) +
                          " (save them with --check-lags or --lags that large)");
  }
  // Every count of a part is at most its observations, so that no sum of
  // counts of the parts joined passes 2^64 where their observations do not.
  for (std::size_t k = 1; k <= window; ++k) {
    std::uint64_t pairs = 0;
    for (std::size_t cell = 0; cell < MAX_STATES * MAX_STATES; ++cell) {
      const std::uint64_t count = part.counts.pairs[TransitionCounts::pairIndex(k, 0, 0) + cell];
      if (count > part.observations - pairs) {
        throw cli::RunFailure(name + ": the saved counts hold more pairs at lag " + std::to_string(k) +
                              " than observations");
      }
      pairs += count;
    }
  }
  if (part.observations > std::numeric_limits<std::uint64_t>::max() - ends.observations) {
    throw cli::RunFailure(name + ": the observations of the saved counts add up past 18446744073709551615");
  }
  ends.observations += part.observations;
  std::vector<StateId> stateOf;
  for (std::size_t state = 0; state < saved.labels.size(); ++state) {
    stateOf.push_back(labels.number(saved.labels[state], saved.labelLines[state]));
  }
  const CountedInput& counted = saved.counted;
  if (counted.firstByValue && ends.firstByValue && *counted.firstByValue != ends.lastByValue) merger.endSequence();
  merger.add(part, stateOf);
  ends.any = true;
  if (counted.firstByValue) {
    if (!ends.firstByValue) ends.firstByValue = counted.firstByValue;
    ends.lastByValue = counted.lastByValue;
  }
  ends.byteOrderMark = ends.byteOrderMark || counted.byteOrderMark;
}

}  // namespace

CountFiles readCountFiles(const std::vector<std::string>& paths, std::size_t window, StateLabels& labels,
                          std::istream& standardInput) {
  CountFiles files;
  CountMerger merger(window, window, true);
  JoinedEnds ends;
  for (const std::string& path : paths) {
    const std::string text = cli::readWholeInput(path, standardInput);
    const std::string name = cli::inputName(path);
    const bool saved = looksLikeSavedCounts(text);
    if ((saved && files.tables) || (!saved && ends.any)) {
      throw cli::RunFailure(name + ": " + (saved ? "saved counts" : "a count table") + " among " +
                            (saved ? "count tables" : "saved counts") +
                            "; a run reads either kind, since a count table has no sequences to join");
    }
    try {
      if (saved) {
        joinSaved(readSavedCounts(text), name, window, labels, merger, ends);
      } else {
        if (!files.tables) files.tables.emplace(window);
        addCountTable(text, labels, *files.tables);
      }
    } catch (const InputError& error) {
      throw cli::RunFailure(name + ": " + error.what());
    }
  }
  if (ends.any) {
    CountedInput whole(merger.finishOpen(labels.labels().size()));
    whole.firstByValue = ends.firstByValue;
    whole.lastByValue = ends.lastByValue;
    whole.byteOrderMark = ends.byteOrderMark;
    files.saved.emplace(std::move(whole));
  }
  return files;
}

Tallies tableTallies(TableCounts tables) {
  Tallies tallies(tables.counts.window);
  tallies.counts = std::move(tables.counts);
  TransitionCounts& counts = tallies.counts;
  for (std::size_t from = 0; from < MAX_STATES; ++from) {
    for (std::size_t to = 0; to < MAX_STATES; ++to) {
      if (counts.pair(1, from, to) == 0) continue;
      counts.visits[from] = 1;
      counts.visits[to] = 1;
    }
  }
  tallies.table = TableCoverage{std::move(tables.lags), tables.triples};
  return tallies;
}

}  // namespace lagfit
