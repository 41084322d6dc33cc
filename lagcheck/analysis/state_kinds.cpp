// A closed class of one state is absorbing: its only edge leads back to
// itself. A row cycles when the state reaches any member of a periodic
// closed class, and then with a chance above 0 it ends there.
#include "lagcheck/analysis/state_kinds.h"

namespace lagcheck {

std::vector<StateRole> classifyStates(const ClassStructure& structure, const Reachability& reachability) {
  std::vector<StateRole> roles(structure.classOfState.size());
  for (std::size_t state = 0; state < roles.size(); ++state) {
    StateRole& role = roles[state];
    role.classIndex = structure.classOfState[state];
    const CommunicatingClass& own = structure.classes[role.classIndex];
    if (own.closed) {
      role.kind = own.states.size() == 1 ? StateKind::ABSORBING : StateKind::RECURRENT;
      role.period = own.period;
    }
    for (const CommunicatingClass& target : structure.classes) {
      if (target.closed && target.period > 1 && reachability.reaches(state, target.states.front())) {
        role.limitIsAverage = true;
      }
    }
  }
  return roles;
}

std::string_view stateKindName(StateKind kind) {
  switch (kind) {
    case StateKind::ABSORBING:
      return "absorbing";
    case StateKind::RECURRENT:
      return "recurrent";
    case StateKind::TRANSIENT:
      break;
  }
  return "transient";
}

}  // namespace lagcheck
