// One section after another, each ending with a blank line. Labels stand
// as they are where they are plain text, and are quoted otherwise
// (label_text.h), so that no byte of the input reaches the terminal raw.
#include "lagfit/output/report.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lagfit/input/label_text.h"
#include "lagfit/output/check_report.h"
#include "lagfit/output/homogeneity_report.h"
#include "lagfit/output/report_numbers.h"

namespace lagfit {

namespace {

// Composes the plain-text report by letting one function after another append to a single string.
// reportText fixes the order: input and states, counts, estimates with their intervals, the Markov
// check, homogeneity, and the files written. The functions here read the result and change only
// the text. Counts and estimates are laid out as full tables up to WHOLE_MATRIX_STATES states and
// as one line per row beyond that. States are indexed from 0 in the data and shown from 1.
constexpr int PROBABILITY_DECIMALS = 4;

// Strips the zeros after the decimal point and then the point itself: 0.975 gives "97.50" and then
// "97.5%", 0.95 gives "95.00", "95." and then "95%". The point stops the loop, so 1.0 still gives
// "100%".
std::string percent(double confidence) {
  std::string text = fixedDecimals(confidence * 100.0, 2);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text + "%";
}

std::string probability(double value) { return fixedDecimals(value, PROBABILITY_DECIMALS); }

// The same row-major index serves the estimate and both bounds, so the three vectors must share
// one layout.
std::string entryText(const Estimates& estimates, std::size_t from, std::size_t to) {
  const std::size_t at = from * estimates.states + to;
  return probability(estimates.probabilities[at]) + " [" + probability(estimates.lower[at]) + ", " +
         probability(estimates.upper[at]) + "]";
}

void appendInput(std::string& text, const FitResult& result) {
  const Tallies& tallies = *result.tallies;
  text += "Input: " + result.inputName + "\n";
  // Count tables have no sequences, observations or missing values to report, so only the
  // transitions are shown for them.
  if (tallies.holdsSequences()) {
    text += "  sequences " + std::to_string(tallies.sequences) + ", observations " +
            std::to_string(tallies.observations) + ", missing values " + std::to_string(tallies.missingValues) +
            ", transitions " + std::to_string(transitionCount(result)) + "\n\n";
  } else {
    text += "  count tables: transitions " + std::to_string(transitionCount(result)) + "\n\n";
  }
  if (!result.notes.empty()) {
    text += "Notes:\n";
    for (const auto& note : result.notes) text += "  " + note + "\n";
    text += "\n";
  }
  text += "States (the numbers of TPM.TXT):\n";
  // This loop runs over the labels while the tables run over estimates.states, so the two sizes
  // must agree.
  for (std::size_t state = 0; state < result.labels.size(); ++state) {
    text += "  state " + std::to_string(state + 1) + " = " + labelAsShown(result.labels[state]) + "\n";
  }
  text += "\n";
}

void appendCounts(std::string& text, const FitResult& result) {
  const Estimates& estimates = *result.estimates;
  const std::size_t states = estimates.states;
  std::size_t width = 5;
  // The departures set the width, since a count in a row is no larger than the row's total. The
  // extra 1 keeps a blank between columns: a largest total of 123456 gives width 7, and small
  // totals keep the minimum of 5.
  for (const std::uint64_t n : estimates.departures) width = std::max(width, std::to_string(n).size() + 1);
  text += "Transition counts n(i,j), row i the state left, with the departures n(i):\n";
  // A wide matrix would not fit on a line, so only the row totals are listed and the function
  // returns before the table.
  if (states > WHOLE_MATRIX_STATES) {
    text += "  (" + std::to_string(states) + " states: the departures of each row; all counts are in --json)\n";
    for (std::size_t from = 0; from < states; ++from) {
      text += "  " + rightAligned(std::to_string(from + 1), 4) +
              "  n(i) = " + std::to_string(estimates.departures[from]) + "\n";
    }
    text += "\n";
    return;
  }
  text += "  " + rightAligned("i\\j", 4);
  for (std::size_t to = 0; to < states; ++to) text += rightAligned(std::to_string(to + 1), width);
  text += rightAligned("n(i)", width + 2) + "\n";
  for (std::size_t from = 0; from < states; ++from) {
    text += "  " + rightAligned(std::to_string(from + 1), 4);
    for (std::size_t to = 0; to < states; ++to) {
      text += rightAligned(std::to_string(estimates.counts[from * states + to]), width);
    }
    text += rightAligned(std::to_string(estimates.departures[from]), width + 2) + "\n";
  }
  text += "\n";
}

void appendEstimates(std::string& text, const FitResult& result) {
  const Estimates& estimates = *result.estimates;
  const std::size_t states = estimates.states;
  // The wording follows the prior, but the numbers are taken from estimates and not computed here.
  // By the printed formula, n(i,j) = 3, n(i) = 10, N = 4 and A = 1 give 4/14 = 0.2857, against 0.3
  // without a prior.
  if (result.prior > 0.0) {
    text +=
        "Estimates p(i,j) = (n(i,j) + A) / (n(i) + N A) with the prior A = " + fixedDecimals(result.prior, 4) + ",\n";
  } else {
    text += "Estimates p(i,j) = n(i,j) / n(i) (maximum likelihood),\n";
  }
  if (result.prior > 0.0) {
    text += "with " + percent(result.confidence) +
            " equal-tailed credible intervals of its Beta(n(i,j) + A, n(i) - n(i,j) + (N-1) A) posterior:\n";
  } else {
    text += "with exact " + percent(result.confidence) +
            " intervals from the counts (Clopper-Pearson), [0, 1] for a row with no departures:\n";
  }
  if (states <= WHOLE_MATRIX_STATES) {
    // An entry such as "0.1234 [0.1000, 0.1500]" has 23 characters, so 25 leaves two blanks
    // between columns. More decimals in PROBABILITY_DECIMALS would need a larger width here.
    constexpr std::size_t ENTRY_WIDTH = 25;
    text += "  " + rightAligned("i\\j", 4);
    for (std::size_t to = 0; to < states; ++to) text += rightAligned(std::to_string(to + 1), ENTRY_WIDTH);
    text += "\n";
    for (std::size_t from = 0; from < states; ++from) {
      text += "  " + rightAligned(std::to_string(from + 1), 4);
      for (std::size_t to = 0; to < states; ++to) text += rightAligned(entryText(estimates, from, to), ENTRY_WIDTH);
      text += "\n";
    }
  } else {
    text += "  (" + std::to_string(states) +
            " states: each row's most likely next state and its widest interval; the whole matrix is in TPM.TXT and "
            "--json)\n";
    text += "     i   next                 p(i,j) [interval]   widest interval\n";
    for (std::size_t from = 0; from < states; ++from) {
      // Starts at the first state, and the strict comparison below keeps the earlier state on a
      // tie: 0.4, 0.4, 0.2 shows state 1.
      std::size_t likeliest = 0;
      double widest = 0.0;
      for (std::size_t to = 0; to < states; ++to) {
        if (estimates.at(from, to) > estimates.at(from, likeliest)) likeliest = to;
        const std::size_t at = from * states + to;
        // The widest interval is sought over the whole row, so it may belong to another entry than
        // the likeliest one shown beside it.
        widest = std::max(widest, estimates.upper[at] - estimates.lower[at]);
      }
      text += "  " + rightAligned(std::to_string(from + 1), 4) + rightAligned(std::to_string(likeliest + 1), 7) +
              rightAligned(entryText(estimates, from, likeliest), 30) + rightAligned(probability(widest), 18) + "\n";
    }
  }
  for (std::size_t from = 0; from < states; ++from) {
    // Names the rows whose probabilities come from the --empty choice and not from data, so that
    // they are not read as estimates.
    if (!estimates.rowFilled[from]) continue;
    text += "  state " + std::to_string(from + 1) + " (" + labelAsShown(result.labels[from]) +
            ") has no departures; its row is " + (result.emptyRows == EmptyRows::UNIFORM ? "uniform" : "absorbing") +
            " (--empty)\n";
  }
  text += "\n";
  // The same product that rowIsThin compares with: 3 states give 15, so a row with 14 departures
  // is listed and one with 15 is not.
  const std::uint64_t thin = THIN_DEPARTURES_PER_STATE * states;
  // The rows are collected first because the heading depends on whether there are any.
  std::string thinRows;
  for (std::size_t from = 0; from < states; ++from) {
    if (!rowIsThin(estimates, from)) continue;
    thinRows += "  state " + std::to_string(from + 1) + " (" + labelAsShown(result.labels[from]) +
                "): " + std::to_string(estimates.departures[from]) + " departures\n";
  }
  if (thinRows.empty()) {
    text += "No row is too thin to trust: every row has at least " + std::to_string(thin) +
            " departures (5 for each state).\n\n";
  } else {
    text += "Rows too thin to trust (fewer than " + std::to_string(thin) + " departures, 5 for each state):\n" +
            thinRows + "\n";
  }
}

// As the last section this ends with a single newline and no blank line. The two optional files
// are named only when they were written.
void appendFiles(std::string& text, const FitResult& result) {
  text += "Written: " + result.transitionFile + " (" + std::to_string(result.labels.size()) + " states, " +
          std::to_string(result.lags) + " lags)";
  if (result.labelFile) text += ", the state map " + *result.labelFile;
  if (result.observedFile) text += ", the observed lag table " + *result.observedFile;
  text += "\n";
}

}  // namespace

// The homogeneity section adds nothing when its test was not run, so the call needs no condition.
// The tallies and estimates have no such test and must be set.
std::string reportText(const FitResult& result) {
  std::string text;
  appendInput(text, result);
  appendCounts(text, result);
  appendEstimates(text, result);
  appendCheckSection(text, result);
  appendHomogeneitySection(text, result);
  appendFiles(text, result);
  return text;
}

}  // namespace lagfit
