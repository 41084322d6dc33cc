// Rounds of text: in a stream, the part after the last line feed waits for
// the next round; in a file, each block starts at the first line that
// begins inside its stretch of bytes and ends with the line that holds its
// last byte. Either way every block holds whole lines. A table's header is
// the first line and is read before the first round.
#include "lagfit/estimation/counting_pass.h"

#include <algorithm>
#include <atomic>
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
constexpr std::size_t RUN_ON_BYTES = 4096;

// What a thread reads a file's blocks with: the file open once and the
// bytes of its current block, read over by each block it takes, so that
// the buffer stays warm in the thread's cache. Its bytes are not cleared
// before they are read over.
struct BlockReader {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::ifstream file;

  void reserve(std::size_t wanted) {
    if (wanted <= capacity) return;
    auto larger = std::make_unique_for_overwrite<char[]>(wanted);
    if (capacity > 0) std::memcpy(larger.get(), bytes.get(), capacity);
    bytes = std::move(larger);
    capacity = wanted;
  }
};

struct BlockWork {
  explicit BlockWork(std::size_t window) : counter(window), labels(MAX_STATES) {}
  std::string_view lines;
  BlockCounter counter;
  LocalLabels labels;
  BlockParse parse;
  bool unreadable = false;

  void start() {
    counter.reset();
    labels.clear();
    parse = BlockParse();
  }
  // Whole lines of the block, after those counted before; nothing more
  // once a line has too few cells.
  void countLines(std::string_view text, const ColumnChoice& columns, const InputLayout& layout) {
    if (parse.shortLine == 0) parseBlock(text, columns, layout, labels, parse, counter);
  }
  void count(const ColumnChoice& columns, const InputLayout& layout) {
    start();
    countLines(lines, columns, layout);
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

  // Blocks 0 to count - 1 in a pipeline: each thread reads and counts the
  // next block into its slot (fill, with the thread's own reader), and
  // whichever thread finds the oldest block complete merges it, and every
  // completed one after it, in order. At most `slots` blocks are held at a
  // time, and no thread waits for a round: a thread blocks only while every
  // slot is taken and the oldest block is not yet complete.
  void countInPipeline(std::size_t count, std::size_t slots,
                       const std::function<void(BlockReader&, BlockWork&, std::size_t)>& fill) {
    work_.resize(std::max(work_.size(), slots));
    std::atomic<std::size_t> claimed{0};
    std::atomic<std::size_t> merged{0};
    std::vector<std::atomic<bool>> ready(slots);
    std::atomic<bool> failed{false};
    std::mutex merging;
    std::mutex failing;
    // Woken whenever a block is complete, a slot is free or a thread failed.
    std::mutex waiting;
    std::condition_variable changed;
    auto announce = [&] {
      const std::lock_guard guard(waiting);
      changed.notify_all();
    };
    std::exception_ptr failure;
    auto fail = [&](std::exception_ptr error) {
      const std::lock_guard guard(failing);
      if (!failure) failure = std::move(error);
      failed = true;
      announce();
    };
    // Merges what is complete. A block that becomes complete while another
    // thread merges is seen by that thread's second look, or else by a
    // thread that waits for a slot, or at the end.
    auto mergeCompleted = [&](bool surely) {
      for (;;) {
        if (surely) {
          merging.lock();
        } else if (!merging.try_lock()) {
          return;
        }
        std::size_t next = merged;
        while (!failed && next < count && ready[next % slots]) {
          try {
            merge(*work_[next % slots]);
          } catch (...) {
            fail(std::current_exception());
          }
          ready[next % slots] = false;
          merged = ++next;
        }
        merging.unlock();
        announce();
        if (failed || next >= count || !ready[next % slots]) return;
      }
    };
    std::vector<BlockReader> readers(settings_.threads);
    runInParallel(settings_.threads, settings_.threads, [&](std::size_t thread) {
      BlockReader& reader = readers[thread];
      for (;;) {
        const std::size_t index = claimed++;
        if (index >= count) return;
        while (index >= merged + slots) {
          if (failed) return;
          mergeCompleted(true);
          std::unique_lock lock(waiting);
          changed.wait(lock, [&] { return failed || index < merged + slots || ready[merged % slots]; });
        }
        if (failed) return;
        try {
          auto& slot = work_[index % slots];
          if (!slot) slot = std::make_unique<BlockWork>(settings_.window);
          fill(reader, *slot, index);
        } catch (...) {
          fail(std::current_exception());
          return;
        }
        ready[index % slots] = true;
        announce();
        mergeCompleted(false);
      }
    });
    mergeCompleted(true);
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
      labels_.checkLabelsBefore(block.labels, lineBase, block.parse.shortLine);
      throw InputError("line " + std::to_string(lineBase + block.parse.shortLine - 1) + " has " +
                       std::to_string(block.parse.shortLineCells) +
                       (block.parse.shortLineCells == 1 ? " cell" : " cells") + "; the columns chosen need " +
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

// Reads and counts the block of a file whose stretch of bytes is
// [start, end), within the data from dataStart to size: the lines that
// begin in the stretch, the last one running on to its line feed. The
// bytes come in pieces, each counted up to its last line feed and the rest
// kept for the next, so that the buffer stays small.
void countFileBlock(BlockReader& reader, BlockWork& block, const std::string& path, std::uint64_t dataStart,
                    std::uint64_t start, std::uint64_t end, std::uint64_t size, const ColumnChoice& columns,
                    const CountingSettings& settings) {
  const InputLayout& layout = settings.layout;
  block.start();
  if (!reader.file.is_open()) reader.file.open(std::filesystem::path(path), std::ios::binary);
  // A line begins at the data's start or after a line feed: the byte
  // before the stretch tells whether one begins at its first byte.
  std::uint64_t at = start > dataStart ? start - 1 : start;
  reader.file.clear();
  reader.file.seekg(static_cast<std::streamoff>(at));
  bool seekingLine = start > dataStart;
  std::uint64_t bufferStart = at;  // the place in the file of the buffer's first byte
  std::size_t kept = 0;
  std::uint64_t runOn = RUN_ON_BYTES;
  while (bufferStart < end) {
    if (at >= size) {
      // The data's last line, without a line feed.
      if (!seekingLine && kept > 0) block.countLines({reader.bytes.get(), kept}, columns, layout);
      break;
    }
    std::uint64_t piece = settings.pieceBytes;
    if (at < end) {
      piece = std::min<std::uint64_t>(piece, end - at);
    } else {
      // The last line's end is mostly near: small reads first.
      piece = std::min<std::uint64_t>(piece, runOn);
      runOn *= 2;
    }
    piece = std::min(piece, size - at);
    reader.reserve(kept + static_cast<std::size_t>(piece));
    reader.file.read(reader.bytes.get() + kept, static_cast<std::streamsize>(piece));
    if (static_cast<std::uint64_t>(reader.file.gcount()) != piece) {
      block.unreadable = true;
      return;
    }
    at += piece;
    const std::string_view text(reader.bytes.get(), kept + static_cast<std::size_t>(piece));
    std::size_t from = 0;
    if (seekingLine) {
      const std::size_t feed = text.find('\n');
      if (feed == std::string_view::npos) {
        bufferStart = at;
        continue;
      }
      seekingLine = false;
      from = feed + 1;
    }
    if (end - bufferStart <= text.size() && bufferStart + from < end) {
      // The stretch ends in this text; its last line holds the byte before its end.
      const std::size_t feed = text.find('\n', static_cast<std::size_t>(end - 1 - bufferStart));
      if (feed != std::string_view::npos) {
        block.countLines(text.substr(from, feed + 1 - from), columns, layout);
        break;
      }
    }
    const std::size_t lastFeed = text.rfind('\n');
    if (lastFeed != std::string_view::npos && lastFeed >= from) {
      block.countLines(text.substr(from, lastFeed + 1 - from), columns, layout);
      from = lastFeed + 1;
    }
    kept = text.size() - from;
    std::memmove(reader.bytes.get(), reader.bytes.get() + from, kept);
    bufferStart += from;
  }
  block.counter.settle();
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
  pass.countInPipeline(blocks, BLOCKS_HELD_PER_THREAD * std::max<std::size_t>(settings.threads, 1),
                       [&](BlockReader& reader, BlockWork& block, std::size_t index) {
                         const std::uint64_t start = dataStart + index * blockBytes;
                         block.unreadable = false;
                         countFileBlock(reader, block, path, dataStart, start, std::min(size, start + blockBytes), size,
                                        pass.columns, settings);
                       });
  return pass.finish();
}

}  // namespace lagfit
