// Rounds of text: in a stream, the part after the last line feed waits for
// the next round; in a file, each block starts at the first line that
// begins inside its stretch of bytes and ends with the line that holds its
// last byte. Either way every block holds whole lines. A table's header is
// the first line and is read before the first round.
#include "lagfit/estimation/counting_pass.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "lagfit/estimation/block_counter.h"
#include "lagfit/input/block_parser.h"
#include "lagfit/input/input_error.h"
#include "lagfit/input/local_labels.h"
#include "lagfit/parallel/parallel_work.h"

namespace lagfit {

namespace {

constexpr std::size_t LINE_SEARCH_BYTES = std::size_t{1} << 16U;
// The blocks of a file held beyond one for each thread: room for blocks
// completed ahead of an older one that a thread is still counting.
constexpr std::size_t SPARE_SLOTS = 2;

struct BlockWork {
  explicit BlockWork(std::size_t window) : counter(window), labels(MAX_STATES) {}
  // A file's block, read by the block's thread; its bytes are not cleared
  // before they are read over.
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::string_view lines;
  BlockCounter counter;
  LocalLabels labels;
  BlockParse parse;
  std::ifstream file;
  bool unreadable = false;

  void reserve(std::size_t wanted) {
    if (wanted <= capacity) return;
    auto larger = std::make_unique_for_overwrite<char[]>(wanted);
    if (capacity > 0) std::memcpy(larger.get(), bytes.get(), capacity);
    bytes = std::move(larger);
    capacity = wanted;
  }

  void count(const ColumnChoice& columns, const InputLayout& layout) {
    counter.reset();
    labels = LocalLabels(MAX_STATES);
    parse = BlockParse();
    parseBlock(lines, columns, layout, labels, parse, counter);
    counter.settle();
  }
};

// The blocks' counts joined in order, with the labels numbered and the
// lines counted.
class Pass {
 public:
  Pass(const CountingSettings& settings, StateLabels& labels)
      : settings_(settings), labels_(labels), merger_(settings.window) {}

  ColumnChoice columns;
  std::uint64_t lineBase = 1;

  BlockWork& block(std::size_t index) {
    while (work_.size() <= index) work_.push_back(std::make_unique<BlockWork>(settings_.window));
    return *work_[index];
  }

  // prepare(index), when given, fills the block's lines on its thread.
  void countBlocks(std::size_t count, const std::function<void(std::size_t)>& prepare = {}) {
    while (work_.size() < count) work_.push_back(std::make_unique<BlockWork>(settings_.window));
    runInParallel(count, settings_.threads, [&](std::size_t index) {
      if (prepare) prepare(index);
      if (!work_[index]->unreadable) work_[index]->count(columns, settings_.layout);
    });
    for (std::size_t index = 0; index < count; ++index) merge(*work_[index]);
  }

  // Blocks 0 to count - 1 in a pipeline: each thread fills the next block
  // into a free slot (prepare) and counts it, and the thread that completes
  // the oldest block merges it, and every completed one after it, in order.
  // At most `slots` blocks are held at a time; no thread waits for a round.
  void countInPipeline(std::size_t count, std::size_t slots,
                       const std::function<void(BlockWork&, std::size_t)>& prepare) {
    while (work_.size() < slots) work_.push_back(std::make_unique<BlockWork>(settings_.window));
    std::mutex lock;
    std::condition_variable changed;
    std::size_t claimed = 0;
    std::size_t merged = 0;
    std::vector<bool> ready(slots, false);
    std::exception_ptr failure;
    runInParallel(settings_.threads, settings_.threads, [&](std::size_t /*thread*/) {
      for (;;) {
        std::size_t index = 0;
        {
          std::unique_lock guard(lock);
          changed.wait(guard, [&] { return failure || claimed >= count || claimed < merged + slots; });
          if (failure || claimed >= count) return;
          index = claimed++;
        }
        BlockWork& block = *work_[index % slots];
        prepare(block, index);
        if (!block.unreadable) block.count(columns, settings_.layout);
        const std::lock_guard guard(lock);
        ready[index % slots] = true;
        while (!failure && merged < count && ready[merged % slots]) {
          try {
            merge(*work_[merged % slots]);
          } catch (...) {
            failure = std::current_exception();
          }
          ready[merged % slots] = false;
          ++merged;
        }
        changed.notify_all();
      }
    });
    if (failure) std::rethrow_exception(failure);
  }

  Tallies finish() {
    if (labels_.overflowed()) throw InputError(labels_.overflowMessage());
    return merger_.finish();
  }

 private:
  void merge(const BlockWork& block) {
    if (block.unreadable) throw InputError("the input cannot be read");
    if (block.parse.shortLine != 0) {
      throw InputError("line " + std::to_string(lineBase + block.parse.shortLine - 1) + " has " +
                       std::to_string(block.parse.shortLineCells) + " cells; the columns chosen need " +
                       std::to_string(columns.cellsNeeded));
    }
    if (labels_.numberBlock(block.labels, lineBase, stateOf_)) {
      if (block.parse.firstByValue && lastByValue_ && *block.parse.firstByValue != *lastByValue_) {
        merger_.endSequence();
      }
      merger_.add(block.counter, stateOf_);
    }
    if (block.parse.firstByValue) lastByValue_ = block.parse.lastByValue;
    lineBase += block.parse.lines;
  }

  const CountingSettings& settings_;
  StateLabels& labels_;
  CountMerger merger_;
  std::vector<std::unique_ptr<BlockWork>> work_;
  std::vector<StateId> stateOf_;
  std::optional<std::string> lastByValue_;
};

// Appends what the stream gives, up to `wanted` bytes; false at its end.
bool readMore(std::FILE* stream, std::string& buffer, std::size_t wanted) {
  const std::size_t kept = buffer.size();
  buffer.resize(kept + wanted);
  const std::size_t got = std::fread(buffer.data() + kept, 1, wanted, stream);
  buffer.resize(kept + got);
  return got == wanted;
}

// The first line of the stream, without its line feed; rest keeps what was
// read after it.
std::string readHeaderLine(std::FILE* stream, std::string& rest, bool& more) {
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
    more = readMore(stream, rest, LINE_SEARCH_BYTES);
  }
}

// Cuts the text into up to `count` blocks of whole lines.
std::vector<std::string_view> cutIntoBlocks(std::string_view text, std::size_t count) {
  std::vector<std::string_view> blocks;
  std::size_t at = 0;
  const std::size_t share = text.size() / std::max<std::size_t>(count, 1) + 1;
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

// Reads the block of a file whose stretch of bytes is [start, end), within
// the data from dataStart to size.
void readFileBlock(BlockWork& block, const std::string& path, std::uint64_t dataStart, std::uint64_t start,
                   std::uint64_t end, std::uint64_t size) {
  block.lines = {};
  if (!block.file.is_open()) block.file.open(std::filesystem::path(path), std::ios::binary);
  const std::uint64_t from = start > dataStart ? start - 1 : start;
  block.file.clear();
  block.file.seekg(static_cast<std::streamoff>(from));
  std::size_t length = 0;
  auto readOn = [&](std::size_t count) {
    block.reserve(length + count);
    block.file.read(block.bytes.get() + length, static_cast<std::streamsize>(count));
    const bool whole = static_cast<std::size_t>(block.file.gcount()) == count;
    length += count;
    if (!whole) block.unreadable = true;
    return whole;
  };
  if (!readOn(static_cast<std::size_t>(end - from))) return;
  std::string_view text(block.bytes.get(), length);
  std::size_t first = 0;
  if (start > dataStart) {
    const std::size_t feed = text.find('\n');
    if (feed == std::string_view::npos) return;  // every line here began before the block
    first = feed + 1;
  }
  // The last line runs on past the block's stretch to its line feed.
  std::uint64_t at = end;
  while (length > 0 && block.bytes[length - 1] != '\n' && at < size) {
    const std::size_t kept = length;
    const auto more = static_cast<std::size_t>(std::min<std::uint64_t>(LINE_SEARCH_BYTES, size - at));
    if (!readOn(more)) return;
    at += more;
    text = std::string_view(block.bytes.get(), length);
    const std::size_t feed = text.find('\n', kept);
    if (feed != std::string_view::npos) length = feed + 1;
  }
  if (first < length) block.lines = std::string_view(block.bytes.get() + first, length - first);
}

}  // namespace

Tallies countObservations(std::FILE* stream, const CountingSettings& settings, StateLabels& labels) {
  const std::size_t threads = std::max<std::size_t>(settings.threads, 1);
  const std::size_t roundBytes = settings.blockBytes * threads;
  Pass pass(settings, labels);
  std::string buffer;
  bool more = readMore(stream, buffer, roundBytes);
  if (settings.layout.column) {
    pass.columns = chooseColumns(settings.layout, readHeaderLine(stream, buffer, more));
    pass.lineBase = 2;
  }
  while (!buffer.empty()) {
    std::size_t complete = buffer.size();
    if (more) {
      const std::size_t lastFeed = buffer.rfind('\n');
      complete = lastFeed == std::string::npos ? 0 : lastFeed + 1;
    }
    if (complete > 0) {
      const auto blocks = cutIntoBlocks(std::string_view(buffer).substr(0, complete), threads);
      for (std::size_t index = 0; index < blocks.size(); ++index) pass.block(index).lines = blocks[index];
      pass.countBlocks(blocks.size());
      buffer.erase(0, complete);
    }
    if (more) more = readMore(stream, buffer, roundBytes);
  }
  if (std::ferror(stream) != 0) throw InputError("the input cannot be read");
  return pass.finish();
}

Tallies countFileObservations(const std::string& path, const CountingSettings& settings, StateLabels& labels) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(std::filesystem::path(path), error);
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (error || stream == nullptr) {
    if (stream != nullptr) std::fclose(stream);
    throw InputError("the input cannot be read");
  }
  Pass pass(settings, labels);
  std::uint64_t dataStart = 0;
  if (settings.layout.column) {
    std::string rest;
    bool more = true;
    const std::string header = readHeaderLine(stream, rest, more);
    dataStart = std::min<std::uint64_t>(size, header.size() + 1);
    pass.columns = chooseColumns(settings.layout, header);
    pass.lineBase = 2;
  }
  std::fclose(stream);
  const std::uint64_t blockBytes = settings.blockBytes;
  const auto blocks = static_cast<std::size_t>((size - dataStart + blockBytes - 1) / blockBytes);
  pass.countInPipeline(blocks, std::max<std::size_t>(settings.threads, 1) + SPARE_SLOTS,
                       [&](BlockWork& block, std::size_t index) {
                         const std::uint64_t start = dataStart + index * blockBytes;
                         block.unreadable = false;
                         readFileBlock(block, path, dataStart, start, std::min(size, start + blockBytes), size);
                       });
  return pass.finish();
}

}  // namespace lagfit
