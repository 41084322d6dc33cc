// Through lagcheck's reachability of the communicating classes.
#include "lagsim/chain/reached_states.h"

#include "lagcheck/analysis/communicating_classes.h"
#include "lagcheck/analysis/reachability.h"

namespace lagsim {

// Lists each state that some start state with a chance above 0 reaches; the inner loop stops at
// the first such start, so no state is listed twice. States are kept as bytes, so the order must
// not exceed 256.
std::vector<std::uint8_t> reachedStates(const lagcheck::SquareMatrix& matrix, const std::vector<double>& start) {
  const lagcheck::ClassStructure structure = lagcheck::findCommunicatingClasses(matrix);
  const lagcheck::Reachability reachability(matrix, structure);
  std::vector<std::uint8_t> reached;
  for (std::size_t to = 0; to < matrix.order; ++to) {
    for (std::size_t from = 0; from < matrix.order; ++from) {
      if (start[from] > 0.0 && reachability.reaches(from, to)) {
        reached.push_back(static_cast<std::uint8_t>(to));
        break;
      }
    }
  }
  return reached;
}

}  // namespace lagsim
