// Labels in the report stand as they are where they are plain text and
// are quoted otherwise; in messages they are always quoted, and cut.
#include "lagfit/input/label_text.h"

#include <gtest/gtest.h>

#include <string>

namespace lagfit {
namespace {

TEST(LabelText, PrintableLabelsStandAndEveryOtherIsQuotedWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {"sand", "sand"},
      {"heavy rain", "heavy rain"},
      {"a\"b\\c", "a\"b\\c"},
      {"\"a\"", R"("\"a\"")"},
      {" a ", R"(" a ")"},
      {"", R"("")"},
      {"\x1B[31mred", R"("\x1B[31mred")"},
      {"L\xC3\xB6ss", "L\xC3\xB6ss"},
      {"\xC2\x9B"
       "31m",
       R"("\xC2\x9B31m")"},
      {"sa\nnd", R"("sa\x0And")"},
      {std::string(50, 'x') + "\t", "\"" + std::string(50, 'x') + "\\t\""},
  };
  for (const auto& [label, shown] : cases) EXPECT_EQ(labelAsShown(label), shown);
}

TEST(LabelText, MessagesQuoteEveryLabelAndCutTheLongOnes) {
  EXPECT_EQ(labelInMessage("sand"), R"("sand")");
  EXPECT_EQ(labelInMessage("\xFF"), R"("\xFF")");
  EXPECT_EQ(labelInMessage(std::string(100, 'x')), "\"" + std::string(LONGEST_LABEL_SHOWN, 'x') + "\"...");
}

}  // namespace
}  // namespace lagfit
