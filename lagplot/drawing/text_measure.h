// How wide a text is drawn, for the layout of the drawings: the advance
// widths of a wide sans-serif font (text_widths_table.inc, made by
// tools/make_text_widths.py), so that a text laid out by them fits in the
// font a viewer picks for "sans-serif". The measure rounds up, in whole
// numbers only, and counts every character outside printable ASCII as a
// whole em, wider than nearly any glyph; the same text measures the same on
// every platform. Texts too wide for their place are shortened with an
// ellipsis or wrapped at blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lagplot {

// The size in pixels and the weight of a text.
struct TextFace {
  int size = 10;
  bool bold = false;
};

// The faces of the drawings' texts, as their styles set them.
inline constexpr TextFace LABEL_FACE{10, false};
inline constexpr TextFace HEADING_FACE{15, true};
inline constexpr TextFace SUBHEADING_FACE{11, false};
inline constexpr TextFace NOTE_FACE{11, false};
inline constexpr TextFace PANEL_TITLE_FACE{11, true};

// The width of UTF-8 text in whole pixels, rounded up.
int textWidth(std::string_view text, TextFace face);

// The text when it is at most width wide; otherwise its longest start, cut
// between characters, that is with "…" after it (an empty start when even
// the ellipsis alone does not fit).
std::string fitToWidth(std::string_view text, int width, TextFace face);

// The text in lines of at most width, broken at blanks; a word wider than
// the width alone is cut between characters. At least one line.
std::vector<std::string> wrapToWidth(std::string_view text, int width, TextFace face);

}  // namespace lagplot
