// Everything a run found, as the report and the JSON document show it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lagfit/estimation/count_merger.h"
#include "lagfit/estimation/estimates.h"
#include "lagfit/homogeneity/homogeneity_test.h"
#include "lagfit/markov_check/markov_check.h"

namespace lagfit {

struct FitResult {
  std::string inputName;
  std::vector<std::string> labels;  // by state number, from 0
  std::vector<std::string> notes;   // inputNotes
  const Tallies* tallies = nullptr;
  const Estimates* estimates = nullptr;
  const MarkovCheck* check = nullptr;
  const HomogeneityTest* homogeneity = nullptr;  // with --homogeneity
  double confidence = 0.95;
  double prior = 0.0;
  EmptyRows emptyRows = EmptyRows::REFUSE;
  std::size_t lags = 0;  // NLAG of the TPM.TXT written
  std::size_t checkLags = 0;
  std::size_t simulations = 0;  // with --bootstrap R
  std::uint64_t seed = 0;
  std::string transitionFile;            // where TPM.TXT went
  std::optional<std::string> labelFile;  // --labels
  std::optional<std::string> observedFile;
};

// The transitions counted: pairs one apart.
std::uint64_t transitionCount(const FitResult& result);

// A row is thin when it has fewer than this many departures for each state.
inline constexpr std::uint64_t THIN_DEPARTURES_PER_STATE = 5;
bool rowIsThin(const Estimates& estimates, std::size_t from);

// The state map's line for a state: "state 3 = sand".
std::string stateMapLine(const FitResult& result, std::size_t state);

}  // namespace lagfit
