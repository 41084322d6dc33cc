// The names of states in the report: widths in characters of UTF-8 text,
// long names shortened with an ellipsis, headings that keep the number
// whole, and names that are not plain text quoted as the state map writes
// them.
#include "lagcheck/report/state_naming.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lagcheck::displayWidth;
using lagcheck::shortened;
using lagcheck::StateNaming;

TEST(StateNaming, WidthsCountCharactersAndNamesShortenWithAnEllipsis) {
  EXPECT_EQ(displayWidth("sun"), 3U);
  EXPECT_EQ(displayWidth("gr\xC3\xBCn \xE2\x80\x93 1"), 8U);
  EXPECT_EQ(shortened("sunshine", 8), "sunshine");
  EXPECT_EQ(shortened("sunshine", 5), "suns\xE2\x80\xA6");
  EXPECT_EQ(shortened("\xC3\xBC\xC3\xBC\xC3\xBC", 2), "\xC3\xBC\xE2\x80\xA6");
  EXPECT_EQ(shortened("abc", 0), "");
}

TEST(StateNaming, NumbersAloneWithoutNames) {
  const StateNaming labels;
  EXPECT_FALSE(labels.named());
  EXPECT_EQ(labels.rowLabel(2), "3");
  EXPECT_EQ(labels.reference(2), "3");
  EXPECT_EQ(labels.heading(2, 20), "3");
}

TEST(StateNaming, NamesBesideTheNumbers) {
  const StateNaming labels({"rain", "a very long name of the sun", "tab\there"});
  EXPECT_EQ(labels.rowLabel(0), "1 rain");
  EXPECT_EQ(labels.rowLabel(1), "2 a very long nam\xE2\x80\xA6");
  EXPECT_EQ(labels.reference(0), "1 (rain)");
  EXPECT_EQ(labels.heading(1, 8), "2 a ver\xE2\x80\xA6");
  EXPECT_EQ(labels.heading(1, 2), "2");
  EXPECT_EQ(labels.name(2), "\"tab\\there\"");
}

}  // namespace
