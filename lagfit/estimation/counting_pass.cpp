// Rounds of text: in a stream, what follows the last record complete in a
// round waits for the next round; in a file, each block starts at the
// first record that begins inside its stretch of bytes and ends with the
// record that holds its last byte. A block is cut at a line feed and read
// as though no quoted cell were open there; the merge, which knows where
// the records before it end, counts a block again from there in the rare
// case that the cut fell inside a quoted cell of a table. The input's
// byte-order mark, if any, and a table's header are read before the
// first round.
#include "lagfit/estimation/counting_pass.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/streams.h"
#include "lagfit/estimation/block_counter.h"
#include "lagfit/estimation/far_lag_sweep.h"
#include "lagfit/input/block_parser.h"
#include "lagfit/input/input_error.h"
#include "lagfit/input/input_fault.h"
#include "lagfit/input/local_labels.h"
#include "lagfit/input/table_records.h"
#include "runtime/work_crew.h"

namespace lagfit {

namespace {

constexpr std::size_t LINE_SEARCH_BYTES = std::size_t{1} << 16U;
constexpr std::size_t RUN_ON_BYTES = 4096;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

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
  BlockWork(std::size_t window, bool logging) : counter(window, logging), labels(MAX_STATES) {}
  // The stretch of bytes whose records are the block's, in the file or the
  // round, and where its records begin and end; empty when none begins in
  // the stretch.
  std::uint64_t stretchStart = 0;
  std::uint64_t stretchEnd = 0;
  std::uint64_t startOffset = 0;
  std::uint64_t endOffset = 0;
  bool empty = false;
  BlockCounter counter;
  LocalLabels labels;
  BlockParse parse;
  bool unreadable = false;

  void start() {
    counter.reset();
    labels.clear();
    parse = BlockParse();
    empty = false;
    unreadable = false;
  }
  // Records of the block at the start of text, after those counted
  // before; returns the bytes taken.
  std::size_t countRecords(std::string_view text, std::size_t last, bool atEnd, const ColumnChoice& columns,
                           const InputLayout& layout) {
    if (parse.finished) return 0;
    return parseRecords(text, last, atEnd, columns, layout, labels, parse, counter);
  }
};

// The blocks' counts joined in order, with the labels numbered and the
// lines counted.
class Pass {
 public:
  Pass(const CountingSettings& settings, StateLabels& labels)
      : settings_(settings),
        labels_(labels),
        nearWindow_(nearWindowOf(settings)),
        merger_(settings.window, nearWindow_, true),
        crew_(settings.threads) {
    if (settings.window > nearWindow_) {
      sweep_ = std::make_unique<FarLagSweep>(nearWindow_ + 1, settings.window, merger_.counts(), settings.threads);
      ordered_.push_back(sweep_.get());
    }
    if (settings.alsoCounting != nullptr) ordered_.push_back(settings.alsoCounting);
  }

  ColumnChoice columns;
  std::uint64_t lineBase = 1;
  bool byteOrderMark = false;
  // Where the next block's records must begin: where those merged end.
  std::uint64_t expectedStart = 0;
  // A block was left with its last record incomplete: the blocks after it
  // wait for more input.
  bool stopped = false;
  // Counts a block again with its records beginning at the given place.
  std::function<void(BlockWork&, std::uint64_t)> recount;

  BlockWork& block(std::size_t index) {
    while (work_.size() <= index) work_.push_back(newBlock());
    return *work_[index];
  }

  // Counts blocks 0 to count - 1 on the crew, then merges them in order.
  void countBlocks(std::size_t count, const std::function<void(BlockWork&)>& countOne) {
    while (work_.size() < count) work_.push_back(newBlock());
    crew_.forEach(count, [&](std::size_t index, std::size_t /*worker*/) { countOne(*work_[index]); });
    for (std::size_t index = 0; index < count; ++index) merge(*work_[index]);
  }

  // Blocks 0 to count - 1 in a pipeline: each worker reads and counts the
  // next block into its slot (fill, with the worker's own reader), and the
  // calling thread merges them in order as they complete. At most `slots`
  // blocks are held at a time, and no worker waits for a round: a worker
  // blocks only while every slot is taken and the oldest block is not yet
  // merged.
  void countInPipeline(std::size_t count, std::size_t slots,
                       const std::function<void(BlockReader&, BlockWork&, std::size_t)>& fill) {
    work_.resize(std::max(work_.size(), slots));
    std::vector<BlockReader> readers(crew_.workers());
    crew_.inOrder(
        count, slots,
        [&](std::size_t index, std::size_t worker) {
          auto& slot = work_[index % slots];
          if (!slot) slot = newBlock();
          fill(readers[worker], *slot, index);
        },
        [&](std::size_t index) {
          merge(*work_[index % slots]);
          return true;
        });
  }

  CountedInput finish() {
    if (sweep_) sweep_->finish();
    CountedInput counted(merger_.finishOpen(labels_.labels().size()));
    if (sweep_) {
      counted.part.edges.head = sweep_->leadHead();
      counted.part.edges.tail = sweep_->tail();
    }
    counted.firstByValue = firstByValue_;
    if (lastByValue_) counted.lastByValue = *lastByValue_;
    counted.byteOrderMark = byteOrderMark;
    return counted;
  }

 private:
  std::unique_ptr<BlockWork> newBlock() const { return std::make_unique<BlockWork>(nearWindow_, !ordered_.empty()); }

  void merge(BlockWork& block) {
    if (block.unreadable) throw InputError("the input cannot be read");
    if (stopped || block.empty) return;
    if (block.startOffset != expectedStart) {
      // The cut fell inside a quoted cell: the block's records begin where
      // the last one merged ends.
      recount(block, expectedStart);
      if (block.unreadable) throw InputError("the input cannot be read");
      if (block.empty) return;
    }
    labels_.numberBlock(block.labels, lineBase, stateOf_);
    const InputFault& fault = block.parse.fault;
    if (fault.kind != FaultKind::NONE) {
      throw InputError(faultMessage(fault, lineBase + fault.line - 1, columns, settings_.layout));
    }
    if (block.parse.firstByValue && lastByValue_ && *block.parse.firstByValue != *lastByValue_) {
      merger_.endSequence();
      for (OrderedCounts* counts : ordered_) counts->sequenceEnd();
    }
    merger_.add(block.counter, stateOf_);
    if (!ordered_.empty()) replayLog(block.counter.log(), ordered_, stateOf_);
    if (block.parse.firstByValue) {
      if (!firstByValue_) firstByValue_ = block.parse.firstByValue;
      lastByValue_ = block.parse.lastByValue;
    }
    lineBase += block.parse.lines;
    if (settings_.progress != nullptr) settings_.progress->bytesRead(block.endOffset - block.startOffset);
    expectedStart = block.endOffset;
    if (!block.parse.finished) stopped = true;
  }

  const CountingSettings& settings_;
  StateLabels& labels_;
  std::size_t nearWindow_;
  CountMerger merger_;
  std::unique_ptr<FarLagSweep> sweep_;
  std::vector<OrderedCounts*> ordered_;
  runtime::WorkCrew crew_;
  std::vector<std::unique_ptr<BlockWork>> work_;
  std::vector<StateId> stateOf_;
  std::optional<std::string> firstByValue_;
  std::optional<std::string> lastByValue_;
};

// Appends what the stream gives, up to `wanted` bytes; false at its end.
bool readMore(std::FILE* stream, std::string& buffer, std::size_t wanted) {
  const std::size_t kept = buffer.size();
  buffer.resize(kept + wanted);
  errno = 0;
  const std::size_t got = std::fread(buffer.data() + kept, 1, wanted, stream);
  buffer.resize(kept + got);
  if (got < wanted && std::ferror(stream) != 0) {
    throw InputError("the input cannot be read: " + cli::systemReason(errno));
  }
  return got == wanted;
}

// Reads what comes before the observations: a byte-order mark, which is
// skipped, and a table's header. `rest` holds what was read of the input;
// returns the bytes of it that were used.
std::uint64_t readInputStart(std::FILE* stream, std::string& rest, bool& more, Pass& pass, const InputLayout& layout) {
  std::uint64_t used = 0;
  while (more && rest.size() < BYTE_ORDER_MARK.size()) more = readMore(stream, rest, BYTE_ORDER_MARK.size());
  if (rest.starts_with(BYTE_ORDER_MARK)) {
    rest.erase(0, BYTE_ORDER_MARK.size());
    used += BYTE_ORDER_MARK.size();
    pass.byteOrderMark = true;
  }
  if (!layout.column) return used;
  std::vector<std::string> header;
  std::string scratch;
  ColumnChoice table;
  table.table = true;
  for (;;) {
    header.clear();
    const TableRecord record = scanRecord(
        rest, rest.find('"'), !more, layout.delimiter, layout.maxLabel, std::numeric_limits<std::size_t>::max(),
        scratch, [&](std::size_t, std::string_view value, bool) { header.emplace_back(value); });
    if (record.fault != FaultKind::NONE) {
      InputFault fault;
      fault.kind = record.fault;
      throw InputError(faultMessage(fault, 1 + record.faultLine, table, layout));
    }
    if (record.complete) {
      rest.erase(0, record.length);
      pass.columns = chooseColumns(layout, header);
      pass.lineBase = 1 + record.lines;
      return used + record.length;
    }
    // More of the header, as much again as is held, so that a long one is
    // scanned a few times at most.
    more = readMore(stream, rest, std::max(LINE_SEARCH_BYTES, rest.size()));
  }
}

// Where the blocks of a text begin when it is cut into up to `count`
// blocks of whole lines: at its start, and after line feeds.
std::vector<std::size_t> blockStarts(std::string_view text, std::size_t count) {
  std::vector<std::size_t> starts{0};
  const std::size_t share = text.size() / std::max<std::size_t>(count, 1) + 1;
  for (std::size_t at = 0;;) {
    if (at + share >= text.size()) break;
    const std::size_t feed = text.find('\n', at + share - 1);
    if (feed == std::string_view::npos || feed + 1 >= text.size()) break;
    at = feed + 1;
    starts.push_back(at);
  }
  return starts;
}

// Counts the block of a round of a stream with its records beginning at
// `from`; atEnd: the round is the end of the input.
void countRoundBlock(BlockWork& block, std::string_view round, std::uint64_t from, bool atEnd,
                     const ColumnChoice& columns, const InputLayout& layout) {
  block.start();
  block.startOffset = from;
  if (from >= block.stretchEnd) {
    block.empty = true;
    return;
  }
  const std::size_t last =
      block.stretchEnd >= round.size() ? std::string_view::npos : static_cast<std::size_t>(block.stretchEnd - 1 - from);
  const std::size_t taken =
      block.countRecords(round.substr(static_cast<std::size_t>(from)), last, atEnd, columns, layout);
  block.counter.settle();
  block.endOffset = from + taken;
}

struct FileSource {
  std::string path;
  std::uint64_t dataStart = 0;
  std::uint64_t size = 0;
};

// Reads and counts the block of a file whose stretch of bytes is
// [stretchStart, stretchEnd): the records that begin in the stretch, the
// last one running on to its end; they begin at recordStart when given,
// else at the first line that begins in the stretch. The bytes come in
// pieces, each counted up to its last complete record and the rest kept
// for the next, so that the buffer stays small.
void countFileBlock(BlockReader& reader, BlockWork& block, const FileSource& source,
                    std::optional<std::uint64_t> recordStart, const ColumnChoice& columns,
                    const CountingSettings& settings) {
  const InputLayout& layout = settings.layout;
  const std::uint64_t end = block.stretchEnd;
  block.start();
  if (!reader.file.is_open()) reader.file.open(std::filesystem::path(source.path), std::ios::binary);
  // A line begins at the data's start or after a line feed: the byte
  // before the stretch tells whether one begins at its first byte, and a
  // line feed at its last byte begins a line outside it.
  bool seeking = !recordStart && block.stretchStart > source.dataStart;
  std::uint64_t readAt = recordStart ? *recordStart : block.stretchStart - (seeking ? 1 : 0);
  block.startOffset = readAt;
  if (!seeking && readAt >= end) {
    block.empty = true;
    return;
  }
  reader.file.clear();
  reader.file.seekg(static_cast<std::streamoff>(readAt));
  std::uint64_t bufferStart = readAt;  // the place in the file of the buffer's first byte
  std::size_t held = 0;
  std::uint64_t runOn = RUN_ON_BYTES;
  for (;;) {
    std::uint64_t piece = 0;
    if (seeking) {
      piece = std::min<std::uint64_t>(settings.pieceBytes, end - 1 - readAt);
    } else if (readAt < end) {
      piece = std::min<std::uint64_t>(settings.pieceBytes, end - readAt);
    } else {
      // The last record's end is mostly near: small reads first.
      piece = runOn;
      runOn = std::min<std::uint64_t>(runOn * 2, std::max<std::uint64_t>(settings.pieceBytes, RUN_ON_BYTES));
    }
    // A long record is read on in pieces as long as what is held of it, so
    // that it is scanned a few times at most.
    piece = std::min(std::max<std::uint64_t>(piece, held), source.size - readAt);
    if (piece > 0) {
      reader.reserve(held + static_cast<std::size_t>(piece));
      reader.file.read(reader.bytes.get() + held, static_cast<std::streamsize>(piece));
      if (static_cast<std::uint64_t>(reader.file.gcount()) != piece) {
        block.unreadable = true;
        return;
      }
      readAt += piece;
      held += static_cast<std::size_t>(piece);
    }
    if (seeking) {
      const auto* feed = static_cast<const char*>(std::memchr(reader.bytes.get(), '\n', held));
      if (feed == nullptr) {
        if (readAt >= end - 1) {
          block.empty = true;
          return;
        }
        bufferStart = readAt;
        held = 0;
        continue;
      }
      seeking = false;
      const auto skipped = static_cast<std::size_t>(feed + 1 - reader.bytes.get());
      held -= skipped;
      std::memmove(reader.bytes.get(), feed + 1, held);
      bufferStart += skipped;
      block.startOffset = bufferStart;
    }
    const bool atEnd = readAt >= source.size;
    const std::size_t last =
        end - 1 < bufferStart + held ? static_cast<std::size_t>(end - 1 - bufferStart) : std::string_view::npos;
    const std::size_t taken = block.countRecords({reader.bytes.get(), held}, last, atEnd, columns, layout);
    bufferStart += taken;
    if (block.parse.finished || atEnd) break;
    held -= taken;
    std::memmove(reader.bytes.get(), reader.bytes.get() + taken, held);
  }
  block.endOffset = bufferStart;
  block.counter.settle();
}

}  // namespace

std::size_t nearWindowOf(const CountingSettings& settings) {
  return std::min(settings.window, std::max<std::size_t>(2, settings.nearLags));
}

Tallies closedCounts(const CountedInput& counted) {
  const PartCounts& part = counted.part;
  CountMerger merger(part.counts.window);
  std::vector<StateId> identity(part.statesUsed);
  for (std::size_t state = 0; state < identity.size(); ++state) identity[state] = static_cast<StateId>(state);
  merger.add(part, identity);
  Tallies tallies = merger.finish();
  tallies.byteOrderMark = counted.byteOrderMark;
  return tallies;
}

Tallies countObservations(std::FILE* stream, const CountingSettings& settings, StateLabels& labels) {
  return closedCounts(countStream(stream, settings, labels));
}

Tallies countFileObservations(const std::string& path, const CountingSettings& settings, StateLabels& labels) {
  return closedCounts(countFile(path, settings, labels));
}

CountedInput countStream(std::FILE* stream, const CountingSettings& settings, StateLabels& labels) {
  const std::size_t threads = std::max<std::size_t>(settings.threads, 1);
  const std::size_t roundBytes = settings.blockBytes * threads;
  Pass pass(settings, labels);
  std::string buffer;
  bool more = readMore(stream, buffer, roundBytes);
  readInputStart(stream, buffer, more, pass, settings.layout);
  for (;;) {
    if (!buffer.empty()) {
      const std::string_view round(buffer);
      const bool atEnd = !more;
      const std::vector<std::size_t> starts = blockStarts(round, threads);
      for (std::size_t index = 0; index < starts.size(); ++index) {
        pass.block(index).stretchStart = starts[index];
        pass.block(index).stretchEnd = index + 1 < starts.size() ? starts[index + 1] : round.size();
      }
      pass.expectedStart = 0;
      pass.stopped = false;
      pass.recount = [&](BlockWork& block, std::uint64_t from) {
        countRoundBlock(block, round, from, atEnd, pass.columns, settings.layout);
      };
      pass.countBlocks(starts.size(), [&](BlockWork& block) {
        countRoundBlock(block, round, block.stretchStart, atEnd, pass.columns, settings.layout);
      });
      buffer.erase(0, static_cast<std::size_t>(pass.expectedStart));
    }
    if (!more) break;
    // A long record left over is read on with as much again, so that it is
    // scanned a few times at most.
    more = readMore(stream, buffer, std::max(roundBytes, buffer.size()));
  }
  return pass.finish();
}

CountedInput countFile(const std::string& path, const CountingSettings& settings, StateLabels& labels) {
  std::error_code error;
  FileSource source{path, 0, std::filesystem::file_size(std::filesystem::path(path), error)};
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (error || stream == nullptr) {
    if (stream != nullptr) std::fclose(stream);
    throw InputError("the input cannot be read");
  }
  Pass pass(settings, labels);
  if (settings.progress != nullptr) settings.progress->setInputSize(source.size);
  try {
    std::string rest;
    bool more = readMore(stream, rest, LINE_SEARCH_BYTES);
    source.dataStart = std::min(source.size, readInputStart(stream, rest, more, pass, settings.layout));
  } catch (...) {
    std::fclose(stream);
    throw;
  }
  std::fclose(stream);
  pass.expectedStart = source.dataStart;
  BlockReader recountReader;
  pass.recount = [&](BlockWork& block, std::uint64_t from) {
    countFileBlock(recountReader, block, source, from, pass.columns, settings);
  };
  const std::uint64_t blockBytes = settings.blockBytes;
  const auto blocks = static_cast<std::size_t>((source.size - source.dataStart + blockBytes - 1) / blockBytes);
  pass.countInPipeline(blocks, BLOCKS_HELD_PER_THREAD * std::max<std::size_t>(settings.threads, 1),
                       [&](BlockReader& reader, BlockWork& block, std::size_t index) {
                         block.stretchStart = source.dataStart + index * blockBytes;
                         block.stretchEnd = std::min(source.size, block.stretchStart + blockBytes);
                         countFileBlock(reader, block, source, std::nullopt, pass.columns, settings);
                       });
  return pass.finish();
}

}  // namespace lagfit
