// The table is read into rows of cells first, each with its line; then its
// form is told from its first row, and each count is checked where it
// stands, so that every fault names its line and column.
#include "lagfit/counts/count_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>

#include "lagfit/input/input_error.h"
#include "lagfit/input/input_fault.h"
#include "lagfit/input/label_text.h"
#include "lagfit/input/table_records.h"

namespace lagfit {

namespace {

// Turns the text of one table into rows of cells, picks the long form or the matrix form from the
// first row, and adds the counts into a TableCounts that may already hold those of earlier tables.
// Both forms read a count with countIn and add it with addCount, and both turn labels into state
// numbers through the shared StateLabels, so that tables naming their states in different orders
// still meet in the same cells. Totals are checked last, once the counts are in. A throw can
// therefore leave `into` partly filled, and the caller must not go on using it.
struct Row {
  std::uint64_t line = 0;
  std::vector<std::string> cells;
};

[[noreturn]] void fail(std::uint64_t line, const std::string& what) {
  throw InputError("line " + std::to_string(line) + ": " + what);
}

// A quoted cell may hold line breaks, so a record can span several lines: a row keeps the line its
// record starts on, and the count of lines moves on by what the scanner reports.
std::vector<Row> csvRows(std::string_view text) {
  std::vector<Row> rows;
  std::string scratch;
  const std::size_t firstQuote = text.find('"');
  std::uint64_t line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    Row row{line, {}};
    const std::string_view rest = text.substr(at);
    // The scanner is given the place of the next quote, counted from the start of the record.
    // While the first quote of the text is still ahead, its place is shifted by `at`: a quote at
    // 30 and a record starting at 12 give 18. Otherwise the rest is searched.
    const TableRecord record =
        scanRecord(rest, firstQuote == std::string_view::npos || firstQuote < at ? rest.find('"') : firstQuote - at,
                   true, ',', std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max(), scratch,
                   [&](std::size_t, std::string_view value, bool) { row.cells.emplace_back(value); });
    if (record.fault != FaultKind::NONE) {
      ColumnChoice table;
      table.table = true;
      throw InputError(faultMessage({record.fault, 0, 0}, line + record.faultLine, table, InputLayout()));
    }
    at += record.length;
    line += record.lines;
    // A blank record moves the line number on but gives no row, so the first row is the first one
    // with content.
    if (!record.blank) rows.push_back(std::move(row));
  }
  return rows;
}

// Splits at newlines and then at runs of blanks, so several blanks between two columns separate
// them once and no cell comes out empty.
std::vector<Row> blankSeparatedRows(std::string_view text) {
  std::vector<Row> rows;
  std::uint64_t line = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline ends with the text; `at` then becomes text.size() + 1, which
    // ends the loop.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view whole = text.substr(at, end - at);
    at = end + 1;
    Row row{++line, {}};
    for (std::size_t place = 0; place < whole.size();) {
      while (place < whole.size() && isBlank(whole[place])) ++place;
      std::size_t stop = place;
      while (stop < whole.size() && !isBlank(whole[stop])) ++stop;
      // Blanks at the end of a line leave stop equal to place, and no empty cell is made of them.
      if (stop > place) row.cells.emplace_back(whole.substr(place, stop - place));
      place = stop;
    }
    if (!row.cells.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// One comma on the first line with content makes the whole text CSV. A comma that first turns up
// on a later line stays part of its cell. For a text of nothing but blanks and newlines firstFull
// is text.size(), where substr still works and gives an empty line, and no rows come out.
std::vector<Row> rowsOf(std::string_view text) {
  std::size_t firstFull = 0;
  while (firstFull < text.size() && (isBlank(text[firstFull]) || text[firstFull] == '\n')) ++firstFull;
  const std::size_t lineEnd = text.find('\n', firstFull);
  const std::string_view firstLine =
      text.substr(firstFull, lineEnd == std::string_view::npos ? text.npos : lineEnd - firstFull);
  return firstLine.find(',') != std::string_view::npos ? csvRows(text) : blankSeparatedRows(text);
}

std::string cellsText(std::size_t cells) { return std::to_string(cells) + (cells == 1 ? " cell" : " cells"); }

// Looks at the form alone, digits and nothing else, to tell counts from labels; the size of the
// number is left to countIn.
bool isCount(std::string_view cell) {
  return !cell.empty() && std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A count: a whole number below 2^64, or a decimal whose value is one.
std::uint64_t countIn(const Row& row, std::size_t column) {
  const std::string& cell = row.cells[column];
  const std::string where = "column " + std::to_string(column + 1) + ": the count " + labelInMessage(cell);
  std::uint64_t value = 0;
  const char* const end = cell.data() + cell.size();
  // The whole-number reading comes first because it is exact up to 2^64 - 1; a double would round
  // the large ones. What it does not take to the last character, such as 12.0 or 1.2e1, is tried
  // as a decimal.
  const auto whole = std::from_chars(cell.data(), end, value);
  if (!cell.empty() && whole.ec == std::errc() && whole.ptr == end) return value;
  double number = 0.0;
  const auto decimal = std::from_chars(cell.data(), end, number);
  if (cell.empty() || decimal.ec == std::errc::invalid_argument || decimal.ptr != end || std::isnan(number)) {
    fail(row.line, where + " is not a number");
  }
  // The sign is looked at as well as the value, since from_chars leaves number at 0.0 when the
  // value is out of range: -1e400 would otherwise pass as not negative.
  if (number < 0.0 || cell.front() == '-') fail(row.line, where + " is negative");
  if (number != std::floor(number)) fail(row.line, where + " is not a whole number");
  // 1e400 leaves number at 0.0 and is caught by the error code, while inf and 18446744073709551616
  // are caught by the comparison.
  if (decimal.ec == std::errc::result_out_of_range || number >= 0x1p64) {
    fail(row.line, where + " is more than 18446744073709551615, the most a count can be");
  }
  // Above 2^53 a double cannot hold every whole number: 9007199254740995.0 would come back as
  // 9007199254740996. The same digits without the point never get here, as they were read exactly
  // above.
  if (number > 0x1p53)
    fail(row.line, where + " is too large to be read exactly as a decimal; write it as a whole number");
  return static_cast<std::uint64_t>(number);
}

// The room left is compared before adding, because an unsigned sum wraps round silently and would
// look like a small count.
void addCount(std::uint64_t& cell, std::uint64_t value, std::uint64_t line, const std::string& what) {
  if (cell > std::numeric_limits<std::uint64_t>::max() - value) {
    fail(line,
         "the count of " + what + " passes 18446744073709551615, the most a count can be, added to those before it");
  }
  cell += value;
}

std::string pairName(const std::string& from, const std::string& to) {
  return labelInMessage(from) + " -> " + labelInMessage(to);
}

// The long form: every row one count of a pair (with its lag) or of a run
// of three.
void addLongTable(const std::vector<Row>& rows, StateLabels& labels, TableCounts& into) {
  const Row& header = rows.front();
  // The place of each column by its lower-case name, so the columns may stand in any order and a
  // row's cells are found through the header.
  std::map<std::string, std::size_t> columns;
  for (std::size_t column = 0; column < header.cells.size(); ++column) {
    std::string name = header.cells[column];
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    if (name != "from" && name != "to" && name != "via" && name != "lag" && name != "count") {
      fail(header.line, "column " + labelInMessage(header.cells[column]) +
                            " is none of from, to, lag and count (or from, via, to and count)");
    }
    if (!columns.emplace(name, column).second) fail(header.line, "the header names the column '" + name + "' twice");
  }
  for (const char* const needed : {"from", "to", "count"}) {
    if (columns.count(needed) == 0) fail(header.line, std::string("the header has no column '") + needed + "'");
  }
  const bool triples = columns.count("via") != 0;
  if (triples && columns.count("lag") != 0) fail(header.line, "a table of runs of three (from, via, to) has no lag");
  if (triples) into.triples = true;
  // The line that first gave each pair or run of three. It lasts for one table only: the same pair
  // in two tables is added up, but twice in one table it is refused.
  std::map<std::vector<StateId>, std::uint64_t> firstLine;
  for (std::size_t at = 1; at < rows.size(); ++at) {
    const Row& row = rows[at];
    // The places in `columns` come from the header, so a row must be as long as the header before
    // any of its cells is looked up.
    if (row.cells.size() != header.cells.size()) {
      fail(row.line, cellsText(row.cells.size()) + " where the header has " + std::to_string(header.cells.size()));
    }
    auto stateIn = [&](const char* column) {
      const std::string& label = row.cells[columns.at(column)];
      if (label.empty()) fail(row.line, std::string("an empty label in column '") + column + "'");
      return labels.number(label, row.line);
    };
    const StateId from = stateIn("from");
    const StateId via = triples ? stateIn("via") : 0;
    const StateId to = stateIn("to");
    std::uint64_t lag = 1;
    if (columns.count("lag") != 0) {
      lag = countIn(row, columns.at("lag"));
      // Checked before the window is, so an impossible lag is refused and not passed over as one
      // the run does not need.
      if (lag < 1 || lag > 1000) fail(row.line, "the lag " + std::to_string(lag) + " is not from 1 to 1000");
    }
    const std::uint64_t count = countIn(row, columns.at("count"));
    const std::string& fromLabel = row.cells[columns.at("from")];
    const std::string& toLabel = row.cells[columns.at("to")];
    const std::string what = triples
                                 ? labelInMessage(fromLabel) + " -> " + labelInMessage(row.cells[columns.at("via")]) +
                                       " -> " + labelInMessage(toLabel)
                                 : pairName(fromLabel, toLabel) + (lag > 1 ? " at lag " + std::to_string(lag) : "");
    // A run of three puts 0 where a pair has its lag, and a pair puts 0 for the missing via. A
    // pair from state 0 to state 1 at lag 2 has the key {2, 0, 0, 1}. Since the key is entered
    // before the lag is held against the window, repeats at lags left out are refused too.
    const std::vector<StateId> key{static_cast<StateId>(triples ? 0 : lag), from, via, to};
    const auto [known, added] = firstLine.emplace(key, row.line);
    if (!added)
      fail(row.line, "the count of " + what + " is given twice, first on line " + std::to_string(known->second));
    if (triples) {
      addCount(into.counts.triples[TransitionCounts::tripleIndex(from, via, to)], count, row.line, what);
    } else if (lag <= into.counts.window) {
      const auto k = static_cast<std::size_t>(lag);  // at most the window
      // Set even where the count is 0: the table did give this lag.
      into.lags[k] = true;
      addCount(into.counts.pairs[TransitionCounts::pairIndex(k, from, to)], count, row.line, what);
    }
  }
}

// Settles the header, then the label column, then the labels, and adds counts only once the table
// is known to be square. Each step relies on the one before it.
void addMatrix(const std::vector<Row>& rows, StateLabels& labels, TableCounts& into) {
  const auto countsOnly = [](const Row& row, std::size_t from) {
    return std::all_of(row.cells.begin() + static_cast<std::ptrdiff_t>(from), row.cells.end(), isCount);
  };
  // The second test finds a header made of digits only: 1 2 3 over rows such as 1 5 0 2 has 3
  // cells above 4, so it names states.
  const bool header =
      !countsOnly(rows.front(), 0) || (rows.size() >= 2 && rows.front().cells.size() + 1 == rows[1].cells.size());
  const std::size_t firstBody = header ? 1 : 0;
  if (rows.size() <= firstBody) fail(rows.front().line, "a header and no rows of counts");
  const std::size_t cells = rows[firstBody].cells.size();
  for (std::size_t at = firstBody + 1; at < rows.size(); ++at) {
    if (rows[at].cells.size() != cells) {
      fail(rows[at].line, cellsText(rows[at].cells.size()) + " where the rows above have " + std::to_string(cells) +
                              ": a matrix of counts has rows of one length");
    }
  }
  const std::size_t body = rows.size() - firstBody;
  // Three rows of 4 cells can be square only if the first cell is a label, even when it is all
  // digits. Otherwise one first cell that is not a count is enough to make the column labels.
  bool labelColumn = cells == body + 1;
  for (std::size_t at = firstBody; at < rows.size(); ++at) labelColumn = labelColumn || !isCount(rows[at].cells[0]);
  const std::size_t states = cells - (labelColumn ? 1 : 0);
  if (states != body) {
    fail(rows[firstBody].line, std::to_string(body) + " rows of " + std::to_string(states) +
                                   " counts: a matrix of counts has as many rows as columns");
  }
  // The states' labels, in the order of the columns.
  std::vector<std::string> names;
  if (header) {
    const Row& top = rows.front();
    // Over a label column the header may have a corner cell, which names no state and is skipped:
    // with 3 states, 4 cells skip one and 3 cells skip none.
    const std::size_t skip = top.cells.size() == states + 1 && labelColumn ? 1 : 0;
    if (top.cells.size() != states + skip) {
      fail(top.line, "a header of " + std::to_string(top.cells.size()) + " cells over " + std::to_string(states) +
                         " columns of counts");
    }
    names.assign(top.cells.begin() + static_cast<std::ptrdiff_t>(skip), top.cells.end());
  } else if (labelColumn) {
    for (std::size_t at = firstBody; at < rows.size(); ++at) names.push_back(rows[at].cells[0]);
  } else {
    for (std::size_t state = 1; state <= states; ++state) names.push_back(std::to_string(state));
  }
  // From a column's place in this table to the run's state number. If b already has number 1 and a
  // number 0, the header b a gives {1, 0}.
  std::vector<StateId> column(states);
  for (std::size_t at = 0; at < states; ++at) {
    if (names[at].empty()) fail(rows.front().line, "an empty label in column " + std::to_string(at + 1));
    if (std::find(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(at), names[at]) !=
        names.begin() + static_cast<std::ptrdiff_t>(at)) {
      fail(rows.front().line, "the label " + labelInMessage(names[at]) + " names two columns");
    }
    column[at] = labels.number(names[at], rows[header ? 0 : firstBody].line);
  }
  std::vector<bool> rowSeen(states, false);
  for (std::size_t at = firstBody; at < rows.size(); ++at) {
    const Row& row = rows[at];
    std::size_t place = at - firstBody;
    // With labels on both sides the rows may stand in any order and are matched by name. There are
    // as many rows as states, so refusing unknown and repeated labels leaves exactly one row for
    // each state.
    if (labelColumn && header) {
      const auto found = std::find(names.begin(), names.end(), row.cells[0]);
      if (found == names.end())
        fail(row.line, "the row's label " + labelInMessage(row.cells[0]) + " is none of the header's");
      place = static_cast<std::size_t>(found - names.begin());
      if (rowSeen[place]) fail(row.line, "a second row for " + labelInMessage(row.cells[0]));
      rowSeen[place] = true;
    }
    const StateId from = column[place];
    for (std::size_t to = 0; to < states; ++to) {
      const std::uint64_t count = countIn(row, to + (labelColumn ? 1 : 0));
      addCount(into.counts.pairs[TransitionCounts::pairIndex(1, from, column[to])], count, row.line,
               pairName(names[place], names[to]));
    }
  }
  // A matrix has no place to name a lag, so its counts are those of lag 1.
  into.lags[1] = true;
}

// The tests and the estimates add counts up by rows and over the whole
// table: every such sum must stay below 2^64 too.
void refuseOverflowingTotals(const TransitionCounts& counts, std::uint64_t line) {
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // k = 0 stands for the runs of three, and each k from 1 for the pairs of that lag, whose cells
  // lie together from pairIndex(k, 0, 0). Counts are not negative, so a total that fits means
  // every sum over some of its cells fits.
  for (std::size_t k = 0; k <= counts.window; ++k) {
    const std::uint64_t* const cells =
        k == 0 ? counts.triples.data() : counts.pairs.data() + TransitionCounts::pairIndex(k, 0, 0);
    const std::size_t size = k == 0 ? counts.triples.size() : MAX_STATES * MAX_STATES;
    std::uint64_t total = 0;
    for (std::size_t cell = 0; cell < size; ++cell) {
      if (cells[cell] > most - total) {
        fail(line, std::string("the counts ") + (k == 0 ? "of runs of three" : "at lag " + std::to_string(k)) +
                       " add up past 18446744073709551615, the most a count can be");
      }
      total += cells[cell];
    }
  }
}

}  // namespace

void addCountTable(std::string_view text, StateLabels& labels, TableCounts& into) {
  const std::vector<Row> rows = rowsOf(text);
  if (rows.empty()) throw InputError("no counts: the table is empty");
  const Row& top = rows.front();
  const bool named = std::any_of(top.cells.begin(), top.cells.end(), [](const std::string& cell) {
    std::string name = cell;
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
    return name == "count";
  });
  if (named) {
    addLongTable(rows, labels, into);
  } else {
    addMatrix(rows, labels, into);
  }
  // `into` holds the earlier tables too, so the total may pass the limit only with this one; no
  // single row is to blame, and the last line is named.
  refuseOverflowingTotals(into.counts, rows.back().line);
}

}  // namespace lagfit
