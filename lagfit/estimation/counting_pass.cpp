// Rounds of text: the part after the last line feed waits for the next
// round, so every block ends with a whole line. A table's header is the
// file's first line and is read before the first round.
#include "lagfit/estimation/counting_pass.h"

#include <cstring>
#include <memory>
#include <vector>

#include "lagfit/estimation/block_counter.h"
#include "lagfit/input/block_parser.h"
#include "lagfit/input/input_error.h"
#include "lagfit/input/local_labels.h"
#include "lagfit/parallel/parallel_work.h"

namespace lagfit {

namespace {

struct BlockWork {
  explicit BlockWork(std::size_t window) : counter(window), labels(MAX_STATES) {}
  std::string_view text;
  BlockCounter counter;
  LocalLabels labels;
  BlockParse parse;
};

// Appends what the file gives, up to `wanted` bytes; false at its end.
bool readMore(std::FILE* file, std::string& buffer, std::size_t wanted) {
  const std::size_t kept = buffer.size();
  buffer.resize(kept + wanted);
  const std::size_t got = std::fread(buffer.data() + kept, 1, wanted, file);
  buffer.resize(kept + got);
  return got == wanted;
}

std::string readHeaderLine(std::FILE* file, std::string& rest, bool& more) {
  for (;;) {
    const std::size_t feed = rest.find('\n');
    if (feed != std::string::npos) {
      std::string header = rest.substr(0, feed);
      rest.erase(0, feed + 1);
      return header;
    }
    if (!more) {
      std::string header;
      header.swap(rest);
      return header;
    }
    more = readMore(file, rest, std::size_t{1} << 16U);
  }
}

// Cuts the text into up to `count` blocks of whole lines.
std::vector<std::string_view> cutIntoBlocks(std::string_view text, std::size_t count, std::size_t smallest) {
  std::vector<std::string_view> blocks;
  std::size_t at = 0;
  const std::size_t share = std::max(smallest, text.size() / std::max<std::size_t>(count, 1) + 1);
  while (at < text.size()) {
    std::size_t end = at + share;
    if (end >= text.size()) {
      end = text.size();
    } else {
      const std::size_t feed = text.find('\n', end - 1);
      end = feed == std::string_view::npos ? text.size() : feed + 1;
    }
    blocks.push_back(text.substr(at, end - at));
    at = end;
  }
  return blocks;
}

}  // namespace

Tallies countObservations(std::FILE* file, const CountingSettings& settings, StateLabels& labels) {
  const std::size_t threads = std::max<std::size_t>(settings.threads, 1);
  const std::size_t roundBytes = settings.blockBytes * threads;
  std::string buffer;
  bool more = readMore(file, buffer, roundBytes);
  std::uint64_t lineBase = 1;
  ColumnChoice columns;
  if (settings.layout.column) {
    const std::string header = readHeaderLine(file, buffer, more);
    columns = chooseColumns(settings.layout, header);
    lineBase = 2;
  }

  std::vector<std::unique_ptr<BlockWork>> work;
  CountMerger merger(settings.window);
  std::vector<StateId> stateOf;
  std::optional<std::string> lastByValue;
  while (!buffer.empty()) {
    std::size_t complete = buffer.size();
    if (more) {
      const std::size_t lastFeed = buffer.rfind('\n');
      complete = lastFeed == std::string::npos ? 0 : lastFeed + 1;
    }
    if (complete == 0) {
      more = readMore(file, buffer, roundBytes);
      continue;
    }
    const auto blocks = cutIntoBlocks(std::string_view(buffer).substr(0, complete), threads, settings.blockBytes / 4);
    while (work.size() < blocks.size()) work.push_back(std::make_unique<BlockWork>(settings.window));
    runInParallel(blocks.size(), threads, [&](std::size_t index) {
      BlockWork& block = *work[index];
      block.counter.reset();
      block.labels = LocalLabels(MAX_STATES);
      block.parse = BlockParse();
      parseBlock(blocks[index], columns, settings.layout, block.labels, block.parse, block.counter);
    });
    for (std::size_t index = 0; index < blocks.size(); ++index) {
      const BlockWork& block = *work[index];
      if (block.parse.shortLine != 0) {
        throw InputError("line " + std::to_string(lineBase + block.parse.shortLine - 1) + " has " +
                         std::to_string(block.parse.shortLineCells) + " cells; the columns chosen need " +
                         std::to_string(columns.cellsNeeded));
      }
      if (labels.numberBlock(block.labels, lineBase, stateOf)) {
        if (block.parse.firstByValue && lastByValue && *block.parse.firstByValue != *lastByValue) {
          merger.endSequence();
        }
        merger.add(block.counter, stateOf);
      }
      if (block.parse.firstByValue) lastByValue = block.parse.lastByValue;
      lineBase += block.parse.lines;
    }
    buffer.erase(0, complete);
    if (more) more = readMore(file, buffer, roundBytes);
  }
  if (std::ferror(file) != 0) throw InputError("the input cannot be read");
  if (labels.overflowed()) throw InputError(labels.overflowMessage());
  return merger.finish();
}

}  // namespace lagfit
