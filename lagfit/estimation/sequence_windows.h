// Each sequence cut into K consecutive parts, for the homogeneity test over
// time, counted as the sequence goes by without holding it. A sequence of n
// positions (observations and missing values) has n - 1 places of a
// transition, one between each position and the next, and a transition
// belongs to the part of its place. The places are gathered in pieces of
// 2^e, at most 32 K pieces: when one more would be needed, neighbouring
// pieces are joined and e grows by one. At the sequence's end, part j takes
// pieces floor(j m / K) to floor((j + 1) m / K) - 1 of its m pieces. So a
// sequence of up to 32 K + 1 positions is cut exactly at floor(j (n - 1) /
// K), a longer one at whole pieces, each part within 1/16 of its share,
// and the cut depends only on n. Each part keeps its one-step counts and
// its fragments of stretches, by first state and length, for the bootstrap
// to draw from the first state on.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "lagfit/estimation/group_tally.h"

namespace lagfit {

inline constexpr std::size_t PIECES_PER_WINDOW = 32;

class SequenceWindows {
 public:
  explicit SequenceWindows(std::size_t windows);

  void observe(StateId state);
  void missing();
  // Ends the sequence, and adds its parts into parts[0] to parts[K - 1].
  void endSequence(std::vector<GroupTally>& parts);

 private:
  struct Fragment {
    StateId first = 0;
    std::uint64_t length = 0;  // observations, 2 or more
  };
  // The places of one piece: their counts by cell, the fragments inside,
  // and the fragments that reach the piece's first place (lead) and last
  // place (trail), one fragment where it spans the piece.
  struct Piece {
    std::vector<std::pair<std::uint16_t, std::uint64_t>> cells;  // in the order of the cells
    StretchLengths inner;
    std::optional<Fragment> lead;
    std::optional<Fragment> trail;
    bool spans = false;
    void clear();
  };

  void addPlace(std::uint64_t place, StateId from, StateId to);
  void closePiece();
  void finishFragment();
  void joinPairs();
  static void join(Piece& into, const Piece& next);
  Piece& piece(std::size_t index);

  std::size_t windows_;
  std::size_t mostPieces_;
  std::uint64_t pieceSize_ = 1;
  std::vector<Piece> pieces_;  // kept between sequences, for their room
  std::size_t piecesUsed_ = 0;
  std::uint64_t positions_ = 0;
  std::optional<StateId> previous_;
  // The piece open for counting, with its counts by cell in full.
  std::optional<std::size_t> open_;
  std::vector<std::uint64_t> scratch_;
  std::vector<std::uint16_t> touched_;
  // The fragment open in it.
  bool fragmentOpen_ = false;
  Fragment fragment_;
  std::uint64_t fragmentStart_ = 0;
  std::uint64_t fragmentLast_ = 0;
};

}  // namespace lagfit
