// What each state of a chain is: recurrent, in a closed class with the
// class's period; absorbing, a closed class of its own that the chain never
// leaves; or transient, left for good sooner or later. With it goes whether
// the state's row of P^L has a limit at all: a row that can reach a closed
// class with a period above 1 keeps cycling, and only its average over a
// period settles.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/reachability.h"

namespace lagcheck {

enum class StateKind { ABSORBING, RECURRENT, TRANSIENT };

struct StateRole {
  StateKind kind = StateKind::TRANSIENT;
  std::size_t classIndex = 0;   // into ClassStructure::classes
  std::size_t period = 0;       // of the closed class; 0 for a transient state
  bool limitIsAverage = false;  // the row's limit is the average over a period
};

std::vector<StateRole> classifyStates(const ClassStructure& structure, const Reachability& reachability);

// "absorbing", "recurrent" or "transient".
std::string_view stateKindName(StateKind kind);

}  // namespace lagcheck
