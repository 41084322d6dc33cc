// The warnings and notes sections.
#include "lagcheck/warnings/warnings.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace lagcheck {
namespace {

// Turns warnings and notes into report text, passing each entry through the same word wrapping
// with a lead and an indent for continued lines. Warnings are sorted in a copy, so the caller's
// vector keeps its order; notes stay as given.
constexpr std::string_view CONTINUATION = "    ";

std::string wrapped(std::string line, std::string_view text) {
  return wrappedWords(std::move(line), text, CONTINUATION);
}

}  // namespace

std::string wrappedWords(std::string line, std::string_view text, std::string_view continuation) {
  std::string out;
  std::size_t at = 0;
  bool lineHasWord = true;  // the lead
  while (at < text.size()) {
    // Without a further blank, find gives npos and the minimum makes the rest of the text the last
    // word.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    // The 1 is the joining blank: after 70 characters a word of 8 fits exactly and one of 9 moves
    // down. A line without a word is never broken, so an overlong word stands whole on its own
    // line.
    if (lineHasWord && line.size() + 1 + word.size() > LINE_WIDTH) {
      out += line + "\n";
      line = continuation;
      lineHasWord = false;
    }
    if (lineHasWord) line += ' ';
    line += word;
    lineHasWord = true;
    at = end + 1;
  }
  return out + line + "\n";
}

void sortWarnings(std::vector<Warning>& warnings) {
  std::stable_sort(warnings.begin(), warnings.end(), [](const Warning& a, const Warning& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
}

std::string formatWarnings(std::vector<Warning> warnings) {
  if (warnings.empty()) return "No warnings\n";
  sortWarnings(warnings);
  std::string out = "Warnings\n";
  for (const Warning& warning : warnings) {
    out += wrapped("  line " + std::to_string(warning.line) + ", column " + std::to_string(warning.column) + ":",
                   warning.text);
  }
  return out;
}

std::string formatNotes(const std::vector<Note>& notes) {
  if (notes.empty()) return {};
  std::string out = "Notes\n";
  for (const Note& note : notes) {
    // The first word joins the indent as the lead, because wrapping puts a blank after the lead
    // and would otherwise indent by three.
    const std::size_t firstWord = note.find(' ');
    out += wrapped("  " + note.substr(0, firstWord), firstWord == std::string::npos ? "" : note.substr(firstWord + 1));
  }
  return out;
}

}  // namespace lagcheck
