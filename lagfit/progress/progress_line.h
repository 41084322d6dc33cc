// The progress line of a long run: where standard error is a terminal, a
// run that goes past about a second shows how far it has come, first the
// bytes read, then the data sets simulated, on one line that each update
// writes over, and that finish() clears. Nothing is shown otherwise: not
// to a file or a pipe, and not with --quiet. Updates come from any thread;
// one that finds another painting goes on without waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>

namespace lagfit {

class ProgressLine {
 public:
  // shown: whether the line may be shown at all.
  ProgressLine(std::ostream& terminal, bool shown);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // The input's size, where it is known.
  void setInputSize(std::uint64_t bytes) { inputSize_ = bytes; }
  // More bytes of the input read.
  void bytesRead(std::uint64_t bytes);
  // One more data set simulated.
  void simulated();
  // Clears the line, if it was shown.
  void finish();

  // Whether standard error is a terminal, by the platform layer.
  static bool standardErrorIsTerminal();

 private:
  void paint(const std::string& text);

  std::ostream& terminal_;
  bool shown_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastPaint_;
  std::atomic<std::uint64_t> bytes_{0};
  std::atomic<std::uint64_t> inputSize_{0};
  std::atomic<std::uint64_t> simulations_{0};
  std::mutex painting_;
  std::size_t width_ = 0;  // of the line shown, 0 when none is
};

}  // namespace lagfit
