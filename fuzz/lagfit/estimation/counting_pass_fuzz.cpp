// Fuzz target for lagfit's counting pass, differential: the same bytes read
// from a stream and from a named file, each in blocks of 1 MiB and in tiny
// blocks on one to three threads (the file in tiny pieces too), give the
// same counts, labels and notes, or the same message. The first two bytes
// choose the layout: plain lines or a column of a table (with or without a
// --by column, of three delimiters), a --missing label, a short
// --max-label, the window, the block, piece and thread counts; the rest is
// the input.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "lagfit/estimation/counting_pass.h"
#include "lagfit/input/input_error.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct Outcome {
  std::optional<lagfit::Tallies> tallies;
  std::vector<std::string> labels;
  std::string error;
};

// The named file of each input, removed once it is counted.
const std::string& scratchPath() {
  static const std::string path = "/tmp/counting_pass_fuzz_" + std::to_string(getpid()) + ".txt";
  return path;
}

Outcome countOnce(std::string_view text, const lagfit::CountingSettings& settings, bool fromFile) {
  Outcome outcome;
  lagfit::StateLabels labels({});
  try {
    if (fromFile) {
      outcome.tallies.emplace(lagfit::countFileObservations(scratchPath(), settings, labels));
    } else {
      std::FILE* stream = std::tmpfile();
      check(stream != nullptr);
      std::fwrite(text.data(), 1, text.size(), stream);
      std::rewind(stream);
      try {
        outcome.tallies.emplace(lagfit::countObservations(stream, settings, labels));
      } catch (...) {
        std::fclose(stream);
        throw;
      }
      std::fclose(stream);
    }
  } catch (const lagfit::InputError& error) {
    outcome.error = error.what();
  }
  outcome.labels = labels.labels();
  return outcome;
}

void checkSame(const Outcome& one, const Outcome& other) {
  check(one.error == other.error);
  check(one.tallies.has_value() == other.tallies.has_value());
  if (!one.tallies) return;
  check(one.labels == other.labels);
  const lagfit::Tallies& a = *one.tallies;
  const lagfit::Tallies& b = *other.tallies;
  check(a.observations == b.observations && a.missingValues == b.missingValues && a.sequences == b.sequences);
  check(a.byteOrderMark == b.byteOrderMark && a.stretches == b.stretches);
  const std::size_t states = one.labels.size();
  for (std::size_t from = 0; from < states; ++from) {
    check(a.counts.visits[from] == b.counts.visits[from]);
    for (std::size_t to = 0; to < states; ++to) {
      for (std::size_t k = 1; k <= a.counts.window; ++k)
        check(a.counts.pair(k, from, to) == b.counts.pair(k, from, to));
      for (std::size_t last = 0; last < states; ++last) {
        check(a.counts.triple(from, to, last) == b.counts.triple(from, to, last));
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned layout = data[0];
  const unsigned cutting = data[1];
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

  lagfit::CountingSettings settings;
  if ((layout & 1U) != 0) {
    settings.layout.column = (layout & 2U) != 0 ? "2" : "1";
    if ((layout & 4U) != 0) settings.layout.byColumn = "1";
    constexpr char DELIMITERS[] = {',', ';', '\t', ','};
    settings.layout.delimiter = DELIMITERS[(layout >> 3U) & 3U];
  }
  if ((layout & 32U) != 0) settings.layout.missingLabel = "NA";
  if ((layout & 64U) != 0) settings.layout.maxLabel = 8 + (cutting >> 4U);
  settings.window = (layout & 128U) != 0 ? 5 : 3;

  std::FILE* file = std::fopen(scratchPath().c_str(), "wb");
  check(file != nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);

  settings.threads = 1;
  const Outcome reference = countOnce(text, settings, false);
  checkSame(reference, countOnce(text, settings, true));
  settings.blockBytes = 1 + (cutting & 7U);
  settings.threads = 1 + ((cutting >> 3U) & 1U) * 2;
  checkSame(reference, countOnce(text, settings, false));
  settings.pieceBytes = (cutting & 64U) != 0 ? 1 + (cutting >> 4U) : settings.pieceBytes;
  checkSame(reference, countOnce(text, settings, true));
  std::remove(scratchPath().c_str());
  return 0;
}
