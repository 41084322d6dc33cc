// Each line is read on its own: its keyword says what its values are, and
// every value is checked against what the lines before it said (the
// number of states, the largest lag), so that a fault is reported at its
// line. The state map's lines are read by the companions' own reader of
// the map, on the text with every other line blanked, which keeps the
// lines' numbers.
#include "lagfit/counts/saved_counts.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "cli/byte_quoting.h"
#include "cli/errors.h"
#include "cli/state_map.h"
#include "lagfit/input/input_error.h"

namespace lagfit {

namespace {

// Writes the counts and the open edges of a part as lines of a keyword and its values, and reads
// such a text back into the same structures. States count from 1 in the text and from 0 in memory;
// the writer adds one and Line::state takes it off again. The reader goes over the lines twice,
// first for the number of states and the largest lag alone, then for everything else, so apart
// from the first line and the closing 'end' it does not depend on the order in which they were
// written. The labels are read last, from the state lines gathered on the way.
void appendStates(std::string& text, const std::vector<StateId>& states) {
  text += " :";
  for (const StateId state : states) text += " " + std::to_string(state + 1);
}

// A row of zeros is left out, which keeps the text short where few pairs occur. The reader does
// not ask for missing pair or triple rows; their cells stay as PartCounts made them.
void appendRow(std::string& text, const std::string& start, const std::uint64_t* row, std::size_t states) {
  bool any = false;
  for (std::size_t to = 0; to < states; ++to) any = any || row[to] != 0;
  if (!any) return;
  text += start + " :";
  for (std::size_t to = 0; to < states; ++to) text += " " + std::to_string(row[to]);
  text += "\n";
}

// The words are views into the line, so the text must outlive them. Only the space separates, a
// run of spaces counts once, and an empty line gives no words.
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t space = line.find(' ', at);
    const std::size_t end = space == std::string_view::npos ? line.size() : space;
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// One line being read, for its values and its faults.
class Line {
 public:
  Line(std::string_view text, std::uint64_t number) : text_(text), number_(number), words_(wordsOf(text)) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw InputError("line " + std::to_string(number_) + ": " + what);
  }
  std::size_t size() const { return words_.size(); }
  // The line must have at least one word, since the message names the first; the reader therefore
  // passes over lines of size 0 before asking for any.
  std::string_view word(std::size_t at) const {
    if (at >= words_.size()) fail("'" + std::string(words_.front()) + "' needs more values");
    return words_[at];
  }
  std::uint64_t number(std::size_t at) const {
    const std::string_view text = word(at);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole word must be used up, so 12x is refused as well as -1, +1 and a number past 64
    // bits.
    if (error != std::errc() || end != text.data() + text.size()) {
      fail("'" + std::string(text) + "' is not a whole number from 0 to 18446744073709551615");
    }
    return value;
  }
  // A state number, from 1 to states; returned from 0.
  StateId state(std::size_t at, std::size_t states) const {
    const std::uint64_t value = number(at);
    if (value < 1 || value > states)
      fail("state " + std::to_string(value) + " is not one of the states 1 to " + std::to_string(states));
    return static_cast<StateId>(value - 1);
  }
  void expectWord(std::size_t at, std::string_view word) const {
    if (this->word(at) != word) fail("'" + std::string(words_[at]) + "' where '" + std::string(word) + "' belongs");
  }
  // `at` is the place just after the last value allowed: a line of a keyword and one value calls
  // this with 2.
  void expectEnd(std::size_t at) const {
    if (words_.size() > at) fail("'" + std::string(words_[at]) + "' after the line's values");
  }
  // The rest of the line after the keyword, as one quoted text.
  std::string quoted() const {
    // Taken from the raw line and not from words_, since splitting at spaces would break up a
    // value that holds some.
    const std::size_t space = text_.find(' ');
    const std::optional<std::string> bytes =
        space == std::string_view::npos ? std::nullopt : cli::unquoteBytes(text_.substr(space + 1));
    if (!bytes) fail("'" + std::string(words_.front()) + "' needs one quoted value");
    return *bytes;
  }
  // The states after a ':' at `at`, at most `most` of them.
  std::vector<StateId> states(std::size_t at, std::size_t states, std::size_t most) const {
    expectWord(at, ":");
    std::vector<StateId> found;
    for (std::size_t place = at + 1; place < size(); ++place) found.push_back(state(place, states));
    // The caller gives the most a list may hold; for both the first and the last stretch that is
    // the largest lag of the saved counts.
    if (found.size() > most)
      fail(std::to_string(found.size()) + " observations where at most " + std::to_string(most) + " belong");
    return found;
  }

 private:
  std::string_view text_;
  std::uint64_t number_;
  std::vector<std::string_view> words_;
};

bool yesOrNo(const Line& line, std::size_t at) {
  const std::string_view word = line.word(at);
  if (word != "yes" && word != "no") line.fail("'" + std::string(word) + "' where yes or no belongs");
  return word == "yes";
}

bool observedOrEmpty(const Line& line, std::size_t at) {
  const std::string_view word = line.word(at);
  if (word != "observed" && word != "empty") line.fail("'" + std::string(word) + "' where observed or empty belongs");
  return word == "observed";
}

}  // namespace

// Only the first statesUsed states are written, in rows and columns alike, so labels must have at
// least that many entries.
std::string savedCountsText(const std::vector<std::string>& labels, const CountedInput& counted) {
  const PartCounts& part = counted.part;
  const TransitionCounts& counts = part.counts;
  const PartEdges& edges = part.edges;
  const std::size_t states = part.statesUsed;
  std::string text = std::string(SAVED_COUNTS_MAGIC) + " " + std::to_string(SAVED_COUNTS_VERSION) + "\n";
  text += "states " + std::to_string(states) + "\n";
  for (std::size_t state = 0; state < states; ++state) text += cli::stateMapLine(state + 1, labels[state]) + "\n";
  text += "lags " + std::to_string(counts.window) + "\n";
  text += "observations " + std::to_string(part.observations) + "\n";
  text += "missing-values " + std::to_string(part.missingValues) + "\n";
  text += std::string("byte-order-mark ") + (counted.byteOrderMark ? "yes" : "no") + "\n";
  text += "visits";
  for (std::size_t state = 0; state < states; ++state) text += " " + std::to_string(counts.visits[state]);
  text += "\n";
  // With two states, a row for lag 2 from state 1 with no pairs to state 1 and 3 to state 2 is
  // written as 'pair 2 1 : 0 3'.
  for (std::size_t k = 1; k <= counts.window; ++k) {
    for (std::size_t from = 0; from < states; ++from) {
      appendRow(text, "pair " + std::to_string(k) + " " + std::to_string(from + 1),
                counts.pairs.data() + TransitionCounts::pairIndex(k, from, 0), states);
    }
  }
  for (std::size_t first = 0; first < states; ++first) {
    for (std::size_t middle = 0; middle < states; ++middle) {
      appendRow(text, "triple " + std::to_string(first + 1) + " " + std::to_string(middle + 1),
                counts.triples.data() + TransitionCounts::tripleIndex(first, middle, 0), states);
    }
  }
  // The key is a state and a length, the value how often that stretch came: {0, 5} with 3 becomes
  // 'stretch 1 5 3'.
  for (const auto& [stretch, times] : edges.inner) {
    text += "stretch " + std::to_string(stretch.first + 1) + " " + std::to_string(stretch.second) + " " +
            std::to_string(times) + "\n";
  }
  text += "sequences " + std::to_string(edges.innerSequences) + "\n";
  // leadLength is written only where `broken` is set, while the head follows in both cases. A
  // leadLength of 3 with the head {0, 0, 1} gives 'first-stretch ended 3 : 1 1 2'.
  text += edges.broken ? "first-stretch ended " + std::to_string(edges.leadLength) : std::string("first-stretch open");
  appendStates(text, edges.head);
  text += "\n";
  // At a length of 0 openFirst and the tail are left out, and the reader in turn leaves them
  // untouched on 'none'.
  if (edges.openLength == 0) {
    text += "last-stretch none\n";
  } else {
    text += "last-stretch " + std::to_string(edges.openFirst + 1) + " " + std::to_string(edges.openLength);
    appendStates(text, edges.tail);
    text += "\n";
  }
  if (edges.sawSequenceEnd) {
    text += std::string("first-sequence ended ") + (edges.leadSequenceHasObservation ? "observed" : "empty") + "\n";
  } else {
    text += "first-sequence open\n";
  }
  text += std::string("last-sequence ") + (edges.openSequenceHasObservation ? "observed" : "empty") + "\n";
  // lastByValue is a plain string and cannot say that it is missing, so firstByValue decides for
  // both lines.
  if (counted.firstByValue) {
    text += "first-by-value " + cli::quoteBytes(*counted.firstByValue, std::string::npos) + "\n";
    text += "last-by-value " + cli::quoteBytes(counted.lastByValue, std::string::npos) + "\n";
  }
  // The closing line lets the reader tell a complete text from one cut off at the end of a line.
  text += "end\n";
  return text;
}

// The space after the magic word keeps a longer word with the same beginning from matching. The
// version is not looked at, so that saved counts of another version reach readSavedCounts and its
// message instead of being read as a count table.
bool looksLikeSavedCounts(std::string_view text) { return text.starts_with(std::string(SAVED_COUNTS_MAGIC) + " "); }

SavedCounts readSavedCounts(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // Without this the last word of each line in a text with CRLF line ends would carry the
    // carriage return and fail as a number or a keyword.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  // An empty text still gets a Line, of no words, since the failure below is thrown through it;
  // size() is tested before any word is asked for.
  const Line first(lines.empty() ? std::string_view() : lines.front(), 1);
  if (lines.empty() || first.size() < 2 || first.word(0) != SAVED_COUNTS_MAGIC) {
    first.fail("not saved counts: they begin with '" + std::string(SAVED_COUNTS_MAGIC) + " " +
               std::to_string(SAVED_COUNTS_VERSION) + "'");
  }
  if (first.number(1) != SAVED_COUNTS_VERSION) {
    first.fail("saved counts of version " + std::string(first.word(1)) + "; this lagfit reads version " +
               std::to_string(SAVED_COUNTS_VERSION));
  }
  // The sizes come first, so that every later line can be checked.
  std::size_t states = 0;
  std::size_t lags = 0;
  std::set<std::string> seen;
  std::map<std::string, std::uint64_t> lineOf;
  for (std::size_t at = 1; at < lines.size(); ++at) {
    const Line line(lines[at], at + 1);
    if (line.size() == 0) continue;
    const std::string key(line.word(0));
    // Zero means not found yet, which works because a written 0 is refused at once. Only the first
    // such line is read here; a second one is refused in the next pass, through `seen`.
    if (key == "states" && states == 0) {
      states = static_cast<std::size_t>(line.number(1));
      // These bounds must hold before the second pass, which uses the numbers to size the part and
      // to index its visits, pairs and triples.
      if (states < 1 || states > MAX_STATES) line.fail("states " + std::to_string(states) + " is not from 1 to 80");
    } else if (key == "lags" && lags == 0) {
      lags = static_cast<std::size_t>(line.number(1));
      if (lags < 2 || lags > 1000) line.fail("lags " + std::to_string(lags) + " is not from 2 to 1000");
    }
  }
  const Line whole(lines.front(), 1);
  if (states == 0) whole.fail("the saved counts have no 'states' line");
  if (lags == 0) whole.fail("the saved counts have no 'lags' line");

  // The labels' lines start at 1 and are replaced as the state lines are met.
  SavedCounts saved{{}, std::vector<std::uint64_t>(states, 1), CountedInput(PartCounts(lags))};
  CountedInput& counted = saved.counted;
  PartCounts& part = counted.part;
  part.statesUsed = states;
  PartEdges& edges = part.edges;
  std::string mapText;
  bool ended = false;
  // The rows of pairs and of triples already read, in one set: a leading 0 marks a pair row and a
  // leading 1 a triple row, so {0, 2, 1} and {1, 2, 1} do not clash.
  std::set<std::vector<std::uint64_t>> rows;
  for (std::size_t at = 1; at < lines.size(); ++at) {
    const Line line(lines[at], at + 1);
    if (line.size() == 0) {
      mapText += "\n";
      continue;
    }
    const std::string key(line.word(0));
    mapText += key == "state" ? std::string(lines[at]) + "\n" : "\n";
    if (key == "state") {
      // The map's reader checks the line; its number says where it names a state.
      std::uint64_t state = 0;
      const std::string_view number = line.word(1);
      // The result is not checked: a word that is no number leaves state at 0, which the range
      // test below passes over, and the complaint is left to the map's reader.
      std::from_chars(number.data(), number.data() + number.size(), state);
      if (state >= 1 && state <= states) saved.labelLines[static_cast<std::size_t>(state - 1)] = at + 1;
    }
    // Empty lines were passed over further up, so they may follow 'end' while any other line may
    // not.
    if (ended) line.fail("'" + key + "' after the line 'end'");
    // These four keywords come once per state, row or stretch. For the others a second line would
    // silently replace the first one's values.
    const bool once = key != "state" && key != "pair" && key != "triple" && key != "stretch";
    if (once && !seen.insert(key).second) line.fail("a second '" + key + "' line");
    if (key == "state" || key == "states" || key == "lags") {
      continue;
    } else if (key == "observations") {
      part.observations = line.number(1);
      line.expectEnd(2);
    } else if (key == "missing-values") {
      part.missingValues = line.number(1);
      line.expectEnd(2);
    } else if (key == "byte-order-mark") {
      counted.byteOrderMark = yesOrNo(line, 1);
      line.expectEnd(2);
    } else if (key == "visits") {
      for (std::size_t state = 0; state < states; ++state) part.counts.visits[state] = line.number(1 + state);
      line.expectEnd(1 + states);
    } else if (key == "pair" || key == "triple") {
      // Both kinds of row have the same layout after their two numbers, so the branches only find
      // the first cell of the row, and the values are read once for both.
      std::uint64_t* row = nullptr;
      if (key == "pair") {
        const std::uint64_t k = line.number(1);
        if (k < 1 || k > lags) line.fail("lag " + std::to_string(k) + " is not from 1 to " + std::to_string(lags));
        const StateId from = line.state(2, states);
        if (!rows.insert({0, k, from}).second)
          line.fail("a second row for lag " + std::to_string(k) + ", state " + std::to_string(from + 1));
        row = part.counts.pairs.data() + TransitionCounts::pairIndex(static_cast<std::size_t>(k), from, 0);
      } else {
        const StateId before = line.state(1, states);
        const StateId middle = line.state(2, states);
        if (!rows.insert({1, before, middle}).second)
          line.fail("a second row for states " + std::to_string(before + 1) + ", " + std::to_string(middle + 1));
        row = part.counts.triples.data() + TransitionCounts::tripleIndex(before, middle, 0);
      }
      line.expectWord(3, ":");
      // Word 0 is the keyword, 1 and 2 the numbers, 3 the colon, and the counts start at 4: with 3
      // states they are words 4 to 6 and the line must end at 7. The pairs are not held against
      // the observations here, as that line may still be to come; joinSaved does it.
      for (std::size_t to = 0; to < states; ++to) row[to] = line.number(4 + to);
      line.expectEnd(4 + states);
    } else if (key == "stretch") {
      const StateId state = line.state(1, states);
      const std::uint64_t length = line.number(2);
      if (length < 2) line.fail("a stretch of " + std::to_string(length) + " observations: a stretch has 2 or more");
      // emplace leaves an existing entry as it is and says so, which turns a repeated stretch into
      // an error instead of a lost count.
      if (!edges.inner.emplace(std::make_pair(state, length), line.number(3)).second) {
        line.fail("a second line for the stretches from state " + std::to_string(state + 1) + " of length " +
                  std::to_string(length));
      }
      line.expectEnd(4);
    } else if (key == "sequences") {
      edges.innerSequences = line.number(1);
      line.expectEnd(2);
    } else if (key == "first-stretch") {
      // The place of the colon: 2 after 'open', and 3 after 'ended' and its length.
      std::size_t place = 2;
      if (line.word(1) == "ended") {
        edges.broken = true;
        edges.leadLength = line.number(2);
        place = 3;
      } else {
        line.expectWord(1, "open");
      }
      edges.head = line.states(place, states, lags);
    } else if (key == "last-stretch") {
      if (line.word(1) == "none") {
        line.expectEnd(2);
      } else {
        edges.openFirst = line.state(1, states);
        edges.openLength = line.number(2);
        edges.tail = line.states(3, states, lags);
        // A length of 0 is what the structure uses for no open stretch, so a line with a state and
        // a length of 0 would contradict itself.
        if (edges.openLength == 0) line.fail("a last stretch of no observations is 'none'");
      }
    } else if (key == "first-sequence") {
      if (line.word(1) == "ended") {
        edges.sawSequenceEnd = true;
        edges.leadSequenceHasObservation = observedOrEmpty(line, 2);
        line.expectEnd(3);
      } else {
        line.expectWord(1, "open");
        line.expectEnd(2);
      }
    } else if (key == "last-sequence") {
      edges.openSequenceHasObservation = observedOrEmpty(line, 1);
      line.expectEnd(2);
    } else if (key == "first-by-value") {
      counted.firstByValue = line.quoted();
    } else if (key == "last-by-value") {
      counted.lastByValue = line.quoted();
    } else if (key == "end") {
      line.expectEnd(1);
      ended = true;
    } else {
      line.fail("'" + key + "' is no line of saved counts");
    }
  }
  if (!ended) {
    throw InputError("line " + std::to_string(lines.size()) + ": the saved counts end before their line 'end'");
  }
  // The keywords that must be there whatever was counted. The two by-value lines are not among
  // them, as they are written only where there is a firstByValue.
  for (const char* const key : {"observations", "missing-values", "visits", "sequences", "first-stretch",
                                "last-stretch", "first-sequence", "last-sequence"}) {
    if (seen.count(key) == 0) whole.fail(std::string("the saved counts have no '") + key + "' line");
  }
  // The map's reader reports with RunFailure; it is turned into InputError so that readCountFiles
  // can put the file's name in front, as it does for the other faults.
  try {
    saved.labels = cli::readStateMap(mapText, "saved counts", states);
  } catch (const cli::RunFailure& failure) {
    // "saved counts:3: ..." or "saved counts: ..." as the map's reader words it.
    const std::string rest = std::string(failure.what()).substr(std::string("saved counts:").size());
    throw InputError(!rest.empty() && rest[0] != ' ' ? "line " + rest : rest.substr(1));
  }
  return saved;
}

}  // namespace lagfit
