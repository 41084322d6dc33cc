// A piece is counted in a table of every cell while it is open, and kept as
// its cells with counts once it is closed, so that a piece of few places
// takes little room. Joining two pieces adds their cells and joins the
// fragment that runs from the one into the other.
#include "lagfit/estimation/sequence_windows.h"

#include <algorithm>

namespace lagfit {

// Cuts each sequence into parts as it streams by, without knowing its length beforehand. observe
// turns two neighbouring observations into a place; addPlace counts it in the open piece's scratch
// table, and closePiece moves those counts into the piece. When the place lies beyond the most
// pieces allowed, joinPairs halves their number and doubles their size. endSequence joins each
// part's run of pieces, adds it to the tallies and resets the state for the next sequence.
void SequenceWindows::Piece::clear() {
  cells.clear();
  inner.clear();
  lead.reset();
  trail.reset();
  spans = false;
}

SequenceWindows::SequenceWindows(std::size_t windows)
    : windows_(windows), mostPieces_(PIECES_PER_WINDOW * windows), scratch_(MAX_STATES * MAX_STATES, 0) {}

SequenceWindows::Piece& SequenceWindows::piece(std::size_t index) {
  // Pieces are cleared as they come into use, not when a sequence ends, so their contents from an
  // earlier sequence or from before a joining never show. Places skipped over missing values get
  // empty pieces.
  while (piecesUsed_ <= index) {
    if (pieces_.size() == piecesUsed_) pieces_.emplace_back();
    pieces_[piecesUsed_++].clear();
  }
  return pieces_[index];
}

void SequenceWindows::observe(StateId state) {
  if (previous_) addPlace(positions_ - 1, *previous_, state);
  previous_ = state;
  ++positions_;
}

void SequenceWindows::missing() {
  previous_.reset();
  ++positions_;
}

void SequenceWindows::addPlace(std::uint64_t place, StateId from, StateId to) {
  while (place / pieceSize_ >= mostPieces_) joinPairs();
  const auto index = static_cast<std::size_t>(place / pieceSize_);
  if (open_ != index) {
    closePiece();
    piece(index);
    open_ = index;
  }
  // With 80 states the largest cell is 79 * 80 + 79 = 6399, which fits 16 bits.
  const auto cell = static_cast<std::uint16_t>(from * MAX_STATES + to);
  // A cell is listed at its first count, so that closing the piece visits the cells it used and
  // not the whole table.
  if (scratch_[cell]++ == 0) touched_.push_back(cell);
  // A place straight after the last one extends the fragment by one observation; a gap, left by a
  // missing value, starts a new one of two observations.
  if (fragmentOpen_ && fragmentLast_ + 1 == place) {
    ++fragment_.length;
    fragmentLast_ = place;
    return;
  }
  if (fragmentOpen_) finishFragment();
  fragmentOpen_ = true;
  fragment_ = {from, 2};
  fragmentStart_ = place;
  fragmentLast_ = place;
}

// Files the fragment by the ends of the piece it reaches. It reads open_, so it has to run before
// closePiece resets that. In a piece of one place a fragment is both lead and trail, and spans.
void SequenceWindows::finishFragment() {
  fragmentOpen_ = false;
  Piece& own = pieces_[*open_];
  const std::uint64_t first = *open_ * pieceSize_;
  const bool leads = fragmentStart_ == first;
  const bool trails = fragmentLast_ == first + pieceSize_ - 1;
  if (leads) own.lead = fragment_;
  if (trails) own.trail = fragment_;
  own.spans = leads && trails;
  if (!leads && !trails) ++own.inner[{fragment_.first, fragment_.length}];
}

void SequenceWindows::closePiece() {
  if (!open_) return;
  if (fragmentOpen_) finishFragment();
  Piece& own = pieces_[*open_];
  // join merges two lists of cells in step and relies on this order.
  std::sort(touched_.begin(), touched_.end());
  for (const std::uint16_t cell : touched_) {
    own.cells.emplace_back(cell, scratch_[cell]);
    scratch_[cell] = 0;
  }
  touched_.clear();
  open_.reset();
}

void SequenceWindows::join(Piece& into, const Piece& next) {
  std::vector<std::pair<std::uint16_t, std::uint64_t>> cells;
  cells.reserve(into.cells.size() + next.cells.size());
  auto a = into.cells.begin();
  auto b = next.cells.begin();
  while (a != into.cells.end() || b != next.cells.end()) {
    if (b == next.cells.end() || (a != into.cells.end() && a->first < b->first)) {
      cells.push_back(*a++);
    } else if (a == into.cells.end() || b->first < a->first) {
      cells.push_back(*b++);
    } else {
      cells.emplace_back(a->first, a->second + b->second);
      ++a;
      ++b;
    }
  }
  into.cells = std::move(cells);
  for (const auto& [fragment, times] : next.inner) into.inner[fragment] += times;
  auto addInner = [&](const Fragment& fragment) { ++into.inner[{fragment.first, fragment.length}]; };
  std::optional<Fragment> lead = into.lead;
  std::optional<Fragment> trail = next.trail;
  bool spans = false;
  if (into.trail && next.lead) {
    // The two fragments share the observation at the cut: a, b, c and c, d, e have lengths 3 and 3
    // and join to 3 + 3 - 1 = 5.
    const Fragment joined{into.trail->first, into.trail->length + next.lead->length - 1};
    // A fragment that spans its piece carries the joined one on to that piece's outer end; where
    // neither spans, the joined fragment touches no end and becomes an inner one.
    if (into.spans && next.spans) {
      lead = joined;
      trail = joined;
      spans = true;
    } else if (into.spans) {
      lead = joined;
    } else if (next.spans) {
      trail = joined;
    } else {
      addInner(joined);
    }
  } else {
    if (into.trail && !into.spans) addInner(*into.trail);
    if (next.lead && !next.spans) addInner(*next.lead);
  }
  into.lead = lead;
  into.trail = trail;
  into.spans = spans;
}

void SequenceWindows::joinPairs() {
  closePiece();
  const std::size_t pairs = (piecesUsed_ + 1) / 2;
  for (std::size_t at = 0; at < pairs; ++at) {
    // An odd last piece is joined with an empty one, since in a piece of double size its trail no
    // longer reaches the last place and has to move to the inner fragments.
    Piece joined = std::move(pieces_[2 * at]);
    Piece empty;
    join(joined, 2 * at + 1 < piecesUsed_ ? pieces_[2 * at + 1] : empty);
    pieces_[at] = std::move(joined);
  }
  piecesUsed_ = pairs;
  pieceSize_ *= 2;
}

void SequenceWindows::endSequence(std::vector<GroupTally>& parts) {
  closePiece();
  if (positions_ >= 2) {
    const auto pieces = static_cast<std::size_t>((positions_ - 1 + pieceSize_ - 1) / pieceSize_);
    // Brings in the pieces after the last transition, empty ones, where the sequence ended in
    // missing values; the cuts count them too.
    piece(pieces - 1);
    for (std::size_t part = 0; part < windows_; ++part) {
      const std::size_t from = part * pieces / windows_;
      const std::size_t to = (part + 1) * pieces / windows_;
      // A sequence of fewer pieces than parts leaves some parts without any: with 2 pieces and 4
      // parts, parts 1 and 3 take one each, and 0 and 2 none.
      if (from == to) continue;
      Piece whole = pieces_[from];
      for (std::size_t at = from + 1; at < to; ++at) join(whole, pieces_[at]);
      GroupTally& tally = parts[part];
      for (const auto& [cell, count] : whole.cells) tally.pairs[cell] += count;
      for (const auto& [fragment, times] : whole.inner) tally.stretches[fragment] += times;
      if (whole.lead) ++tally.stretches[{whole.lead->first, whole.lead->length}];
      // A spanning fragment is lead and trail at once, and was counted as the lead.
      if (whole.trail && !whole.spans) ++tally.stretches[{whole.trail->first, whole.trail->length}];
    }
  }
  piecesUsed_ = 0;
  pieceSize_ = 1;
  positions_ = 0;
  previous_.reset();
}

}  // namespace lagfit
