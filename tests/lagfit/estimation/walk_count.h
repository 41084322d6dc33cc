// A plain walk through the observations of an input of plain lines, with
// blank lines as sequence ends and NA as a missing value: what the counting
// pass must count, however it cuts the input. And the pass itself, on a
// stream or a named file, and every way of cutting an input that the tests
// try.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "lagfit/estimation/counting_pass.h"
#include "lagfit/input/input_error.h"
#include "tests/support/scratch_directory.h"

namespace lagfit {

struct Expected {
  std::vector<std::string> labels;
  std::map<std::vector<std::size_t>, std::uint64_t> pairs;  // {k, from, to}
  std::map<std::vector<std::size_t>, std::uint64_t> triples;
  std::map<std::size_t, std::uint64_t> visits;
  StretchLengths stretches;
  std::uint64_t observations = 0;
  std::uint64_t missing = 0;
  std::uint64_t sequences = 0;
};

inline Expected countPlainly(const std::string& text, std::size_t window) {
  Expected expected;
  std::map<std::string, std::size_t> numbers;
  std::vector<std::size_t> stretch;
  bool sequenceHasObservation = false;
  auto endStretch = [&] {
    if (stretch.size() >= 2) ++expected.stretches[{static_cast<StateId>(stretch.front()), stretch.size()}];
    stretch.clear();
  };
  auto endSequence = [&] {
    endStretch();
    if (sequenceHasObservation) ++expected.sequences;
    sequenceHasObservation = false;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    if (line.empty()) {
      endSequence();
    } else if (line == "NA") {
      ++expected.missing;
      endStretch();
    } else {
      const auto number = numbers.emplace(line, numbers.size()).first->second;
      if (number == expected.labels.size()) expected.labels.push_back(line);
      stretch.push_back(number);
      ++expected.observations;
      ++expected.visits[number];
      sequenceHasObservation = true;
      const std::size_t last = stretch.size() - 1;
      for (std::size_t k = 1; k <= window && k <= last; ++k) ++expected.pairs[{k, stretch[last - k], number}];
      if (last >= 2) ++expected.triples[{stretch[last - 2], stretch[last - 1], number}];
    }
  }
  endSequence();
  return expected;
}

inline void expectSame(const Expected& expected, const Tallies& tallies, const StateLabels& labels, std::size_t window,
                       const std::string& how) {
  ASSERT_EQ(labels.labels(), expected.labels) << how;
  EXPECT_EQ(tallies.observations, expected.observations) << how;
  EXPECT_EQ(tallies.missingValues, expected.missing) << how;
  EXPECT_EQ(tallies.sequences, expected.sequences) << how;
  EXPECT_EQ(tallies.stretches, expected.stretches) << how;
  const std::size_t states = expected.labels.size();
  for (std::size_t a = 0; a < states; ++a) {
    const auto visits = expected.visits.find(a);
    EXPECT_EQ(tallies.counts.visits[a], visits == expected.visits.end() ? 0 : visits->second) << how;
    for (std::size_t b = 0; b < states; ++b) {
      for (std::size_t k = 1; k <= window; ++k) {
        const auto pair = expected.pairs.find({k, a, b});
        ASSERT_EQ(tallies.counts.pair(k, a, b), pair == expected.pairs.end() ? 0 : pair->second)
            << how << " lag " << k << " " << a << "->" << b;
      }
      for (std::size_t c = 0; c < states; ++c) {
        const auto triple = expected.triples.find({a, b, c});
        ASSERT_EQ(tallies.counts.triple(a, b, c), triple == expected.triples.end() ? 0 : triple->second) << how;
      }
    }
  }
}

// The text counted as a stream, its edges open. The stream is a file of its
// own in the temporary folder, removed once counted: std::tmpfile fails
// now and then where many processes make temporary files at once, as under
// the Windows emulator.
inline CountedInput countedStream(const std::string& text, const CountingSettings& settings, StateLabels& labels) {
  static std::atomic<unsigned> streamsMade{0};
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("lagfit-stream-" + std::to_string(std::random_device{}()) + "-" + std::to_string(streamsMade++) + ".txt");
  testsupport::writeFile(path, text);
  std::FILE* const stream = std::fopen(path.string().c_str(), "rb");
  if (stream == nullptr) throw std::runtime_error("cannot open " + path.string());
  struct Closer {
    std::FILE* file;
    std::filesystem::path path;
    ~Closer() {
      std::fclose(file);
      std::error_code ignored;
      std::filesystem::remove(path, ignored);
    }
  } closer{stream, path};
  return countStream(stream, settings, labels);
}

inline Tallies countStream(const std::string& text, const CountingSettings& settings, StateLabels& labels) {
  return closedCounts(countedStream(text, settings, labels));
}

// One way of reading an input: its settings, and a file or a stream.
struct Way {
  CountingSettings settings;
  bool fromFile = false;
  std::string name;
};

// The stream and the file, at each block size and number of threads; the
// file in pieces of each size too (pieces of 3 bytes cut lines and blocks
// anywhere).
inline std::vector<Way> everyWay(const CountingSettings& base, const std::vector<std::size_t>& blockSizes,
                                 const std::vector<std::size_t>& threadCounts = {1, 3},
                                 const std::vector<std::size_t>& pieceSizes = {3, std::size_t{128} << 10U}) {
  std::vector<Way> ways;
  for (const std::size_t blockBytes : blockSizes) {
    for (const std::size_t threads : threadCounts) {
      Way way{base, false, ""};
      way.settings.blockBytes = blockBytes;
      way.settings.threads = threads;
      const std::string how = "blocks of " + std::to_string(blockBytes) + ", threads " + std::to_string(threads);
      way.name = how + ", stream";
      ways.push_back(way);
      way.fromFile = true;
      for (const std::size_t pieceBytes : pieceSizes) {
        way.settings.pieceBytes = pieceBytes;
        way.name = how + ", file in pieces of " + std::to_string(pieceBytes);
        ways.push_back(way);
      }
    }
  }
  return ways;
}

// The tallies of one way, or the message of the InputError it threw. A
// file is read from `path`, which holds the text.
struct Outcome {
  std::optional<Tallies> tallies;
  std::string error;
};

inline Outcome countOneWay(const Way& way, const std::string& text, const std::string& path, StateLabels& labels) {
  Outcome outcome;
  try {
    outcome.tallies.emplace(way.fromFile ? countFileObservations(path, way.settings, labels)
                                         : countStream(text, way.settings, labels));
  } catch (const InputError& error) {
    outcome.error = error.what();
  }
  return outcome;
}

}  // namespace lagfit
