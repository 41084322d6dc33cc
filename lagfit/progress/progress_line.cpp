// The line is painted at most five times a second, each time from the
// start of the line with blanks over what the last one left longer.
#include "lagfit/progress/progress_line.h"

#include <cstdio>

#include "runtime/platform/platform.h"

namespace lagfit {

namespace {

constexpr auto SHOWN_AFTER = std::chrono::seconds(1);
constexpr auto PAINTED_EVERY = std::chrono::milliseconds(200);

std::string megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& terminal, bool shown)
    : terminal_(terminal), shown_(shown), start_(std::chrono::steady_clock::now()), lastPaint_(start_) {}

bool ProgressLine::standardErrorIsTerminal() {
  const auto& platform = runtime::platform::activePlatform();
  return platform.isTerminal(platform.standardHandle(runtime::platform::STANDARD_ERROR));
}

void ProgressLine::bytesRead(std::uint64_t bytes) {
  // The atomic += yields the sum including this call's bytes, so concurrent readers each get a
  // total of their own without a lock.
  const std::uint64_t total = bytes_ += bytes;
  if (!shown_) return;
  // Loaded once, so the test for zero and the division below see the same size even if
  // setInputSize() runs meanwhile.
  const std::uint64_t size = inputSize_;
  paint("lagfit: read " + megabytes(total) +
        (size > 0 ? " of " + megabytes(size) + " (" + std::to_string(total * 100 / size) + "%)" : ""));
}

void ProgressLine::simulated() {
  const std::uint64_t done = ++simulations_;
  if (shown_) paint("lagfit: simulated " + std::to_string(done) + (done == 1 ? " data set" : " data sets"));
}

void ProgressLine::paint(const std::string& text) {
  const std::unique_lock lock(painting_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  const auto now = std::chrono::steady_clock::now();
  // A width_ of 0 means nothing is on screen, so the first paint waits only for SHOWN_AFTER; later
  // ones also keep PAINTED_EVERY apart.
  if (now - start_ < SHOWN_AFTER || (width_ > 0 && now - lastPaint_ < PAINTED_EVERY)) return;
  lastPaint_ = now;
  std::string line = "\r" + text;
  // After a line of 40 characters, one of 35 gets 5 blanks, which wipe the old tail.
  if (text.size() < width_) line.append(width_ - text.size(), ' ');
  width_ = std::max(width_, text.size());
  terminal_ << line << std::flush;
}

void ProgressLine::finish() {
  // Unlike paint(), this waits for the lock, so a paint under way is finished and then cleared.
  const std::lock_guard lock(painting_);
  if (width_ == 0) return;
  // For a width_ of 40 this is 42 characters: a return, 40 blanks and a return that leaves the
  // cursor at the line's start.
  std::string blanks(width_ + 2, ' ');
  blanks.front() = '\r';
  blanks.back() = '\r';
  terminal_ << blanks << std::flush;
  // A second finish() now writes nothing.
  width_ = 0;
}

}  // namespace lagfit
