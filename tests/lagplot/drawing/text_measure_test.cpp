// The measure of texts: the advances summed before they are rounded up, a
// whole em for what is not printable ASCII, and shortening and wrapping
// that stay within the width and never cut a character in two.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lagplot/drawing/text_measure.h"

namespace {

using lagplot::TextFace;

constexpr TextFace REGULAR{10, false};
constexpr TextFace BOLD{10, true};

TEST(TextMeasure, SumsTheAdvancesThenRoundsUp) {
  // A digit is 0.637 em, a blank 0.318: ten digits are 63.7 pixels at 10,
  // not ten times a rounded 6.37.
  EXPECT_EQ(lagplot::textWidth("0", REGULAR), 7);
  EXPECT_EQ(lagplot::textWidth("0123456789", REGULAR), 64);
  EXPECT_EQ(lagplot::textWidth("", REGULAR), 0);
  EXPECT_EQ(lagplot::textWidth(" ", REGULAR), 4);
  EXPECT_GT(lagplot::textWidth("Wide", BOLD), lagplot::textWidth("Wide", REGULAR));
  EXPECT_EQ(lagplot::textWidth("Wide", TextFace{20, false}), 2 * lagplot::textWidth("Wide", TextFace{10, false}) - 1);
  // Outside printable ASCII every character is an em: two bytes, three, four.
  EXPECT_EQ(lagplot::textWidth("\xC3\xA9\xE2\x86\x92\xF0\x9F\x98\x80", REGULAR), 30);
  EXPECT_EQ(lagplot::textWidth(std::string_view("\0\t", 2), REGULAR), 20);
}

TEST(TextMeasure, ShortensWithAnEllipsisWithinTheWidth) {
  EXPECT_EQ(lagplot::fitToWidth("sun", 100, REGULAR), "sun");
  const std::string name = "a rather long name for a state";
  for (int width = 0; width <= 200; width += 7) {
    const std::string fitted = lagplot::fitToWidth(name, width, REGULAR);
    EXPECT_LE(lagplot::textWidth(fitted, REGULAR), width) << width;
    if (fitted != name && !fitted.empty()) {
      EXPECT_EQ(fitted.substr(fitted.size() - 3), "\u2026") << width;
      EXPECT_EQ(name.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0) << width;
    }
  }
  // Cut between characters only: each arrow stays whole.
  const std::string arrows = "\u2192\u2192\u2192\u2192";
  EXPECT_EQ(lagplot::fitToWidth(arrows, 25, REGULAR), "\u2192\u2026");
  EXPECT_EQ(lagplot::fitToWidth(arrows, 5, REGULAR), "");
}

TEST(TextMeasure, WrapsAtBlanksAndCutsOnlyWordsWiderThanALine) {
  const auto lines = lagplot::wrapToWidth("rows: from state i; columns: to state j", 90, REGULAR);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], "rows: from state");
  EXPECT_EQ(lines[1], "i; columns: to");
  EXPECT_EQ(lines[2], "state j");
  for (const auto& line : lines) EXPECT_LE(lagplot::textWidth(line, REGULAR), 90);
  // Four digits are 26 pixels: the long word takes lines of its own, and the
  // next word goes on after its end.
  EXPECT_EQ(lagplot::wrapToWidth("a 0123456789 b", 30, REGULAR),
            (std::vector<std::string>{"a", "0123", "4567", "89 b"}));
  EXPECT_EQ(lagplot::wrapToWidth("", 30, REGULAR), std::vector<std::string>{""});
}

}  // namespace
