// A plain copy through the inverse of the order.
#include "lagfit/estimation/reordering.h"

namespace lagfit {

// Copies a run's tallies into tables numbered by the final order of the states. Counts are read
// through order, from new number to old, while the stretches, keyed by their old first state, need
// the inverse. With order {2, 0, 1}, position[2] is 0, position[0] is 1 and position[1] is 2.
Tallies reorderStates(const Tallies& tallies, const std::vector<std::size_t>& order) {
  const TransitionCounts& from = tallies.counts;
  Tallies result(from.window);
  result.observations = tallies.observations;
  result.missingValues = tallies.missingValues;
  result.sequences = tallies.sequences;
  result.byteOrderMark = tallies.byteOrderMark;
  result.table = tallies.table;
  const std::size_t states = order.size();
  // Entries start at 0, so order has to name every state that begins a stretch; one left out would
  // have its stretches added to those of state 0.
  std::vector<StateId> position(MAX_STATES, 0);
  for (std::size_t s = 0; s < states; ++s) position[order[s]] = static_cast<StateId>(s);
  TransitionCounts& to = result.counts;
  for (std::size_t a = 0; a < states; ++a) {
    to.visits[a] = from.visits[order[a]];
    for (std::size_t b = 0; b < states; ++b) {
      for (std::size_t k = 1; k <= from.window; ++k) {
        to.pairs[TransitionCounts::pairIndex(k, a, b)] = from.pair(k, order[a], order[b]);
      }
      for (std::size_t c = 0; c < states; ++c) {
        to.triples[TransitionCounts::tripleIndex(a, b, c)] = from.triple(order[a], order[b], order[c]);
      }
    }
  }
  for (const auto& [stretch, times] : tallies.stretches)
    result.stretches[{position[stretch.first], stretch.second}] += times;
  return result;
}

}  // namespace lagfit
