// The assembly of the page: the stylesheet and the script inline in place
// of the elements that refer to them, the data elements filled, and nothing
// from the table able to end an element early.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "lagplot/views/page_assets.h"
#include "lagplot/views/page_data.h"
#include "lagplot/views/page_view.h"

namespace {

// The search resumes one character after each match, so overlapping matches are counted as well.
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Two states at two lags take 2 · 2 · 2 = 8 values, lag by lag and row by row within a lag, in
// units of 1/10000.
lagplot::LagTable twoStates() {
  // Lags 0 and 1 of the worked example: 0.9 0.1 / 0.5 0.5.
  return lagplot::LagTable{2, 2, {10000, 0, 0, 10000, 9000, 1000, 5000, 5000}};
}

// The assets go into the page unescaped, so a "</" in one of them could close its element and
// spill the rest into the page as markup.
TEST(PageView, AssetsCannotEndTheirElements) {
  const lagplot::PageAssets& assets = lagplot::pageAssets();
  EXPECT_EQ(occurrences(assets.js, "</"), 0U) << "page.js, inline in a script element";
  EXPECT_EQ(occurrences(assets.css, "</"), 0U) << "page.css, inline in a style element";
  // Each marker is matched as exact text, so a change in page.html as small as the order of two
  // attributes fails here. A marker found twice would leave open which element is to be filled.
  for (const char* marker : {"<link rel=\"stylesheet\" href=\"page.css\">", "<script src=\"page.js\"></script>",
                             "<script id=\"lagplot-description\" type=\"application/json\"></script>",
                             "<script id=\"lagplot-table\" type=\"text/plain\"></script>",
                             "<script id=\"lagplot-observed\" type=\"text/plain\"></script>"}) {
    EXPECT_EQ(occurrences(assets.html, marker), 1U) << marker;
  }
}

TEST(PageView, PutsTheAssetsInlineAndTheDataInTheirElements) {
  const lagplot::LagTable table = twoStates();
  const lagplot::StateNames names{{"sun", "</script><script>alert(1)"}};
  // The chain 0.9 0.1 / 0.5 0.5 balances where 0.1 of the first share equals 0.5 of the second:
  // 5/6 and 1/6, the same from either start.
  lagplot::ChainLimits limits{
      "TPM.TXT", true, {{2, {"0.833333", "0.166667"}, ""}, {2, {"0.833333", "0.166667"}, ""}}, ""};
  lagplot::PageChoices choices;
  choices.lags = {0, 1};
  choices.tableName = "Dravolin.TXT";
  choices.names = &names;
  choices.limits = &limits;
  // The table serves as its own observed frequencies, so both data elements must hold the same
  // text.
  choices.observed = &table;
  choices.observedName = "observed.txt";
  // Text already in the string must stay in front, which shows that writePage appends.
  std::string page = "kept";
  lagplot::writePage(table, choices, page);
  ASSERT_TRUE(page.starts_with("kept<!DOCTYPE html>\n"));
  const lagplot::PageAssets& assets = lagplot::pageAssets();
  EXPECT_NE(page.find("<style>\n" + std::string(assets.css) + "</style>"), std::string::npos);
  EXPECT_NE(page.find("<script>\n" + std::string(assets.js) + "</script>"), std::string::npos);
  // The elements that referred to the assets must be gone, or a page opened by itself would still
  // ask for two files beside it.
  EXPECT_EQ(occurrences(page, "href=\"page.css\""), 0U);
  EXPECT_EQ(occurrences(page, "src=\"page.js\""), 0U);
  // Four scripts, the name's "</script>" escaped inside its JSON string.
  EXPECT_EQ(occurrences(page, "</script>"), 4U);
  // The delimiter x is needed because the expected text contains )" after alert(1, which would end
  // a plain raw string.
  EXPECT_NE(page.find(R"x("names": ["sun", "\u003c/script>\u003cscript>alert(1)"])x"), std::string::npos);
  EXPECT_NE(page.find(R"({"settledFrom": 2, "values": ["0.833333", "0.166667"], "withoutLimit": ""})"),
            std::string::npos);
  // The packed values of the table, and of the frequencies.
  std::string packed;
  // The expected text is built with the same packing and base64 functions, so this checks only
  // where the data lands; page_data_test.cpp checks the bytes themselves.
  lagplot::packCurves(table, 2, packed);
  std::string text;
  lagplot::appendBase64(text, packed);
  EXPECT_NE(page.find("<script id=\"lagplot-table\" type=\"text/plain\">" + text + "</script>"), std::string::npos);
  EXPECT_NE(page.find("<script id=\"lagplot-observed\" type=\"text/plain\">" + text + "</script>"), std::string::npos);
}

TEST(PageView, WithoutLimitsOrFrequenciesSaysSo) {
  lagplot::PageChoices choices;
  choices.lags = {0, 1};
  choices.withoutLimits = "there is no TPM.TXT beside the table, and --tpm names none";
  std::string page;
  lagplot::writePage(twoStates(), choices, page);
  EXPECT_NE(page.find("\"observed\": null,\n  \"limits\": null,\n  \"withoutLimits\": \"there is no TPM.TXT beside"),
            std::string::npos);
  // The element stays in the page, empty, when there are no frequencies.
  EXPECT_NE(page.find("<script id=\"lagplot-observed\" type=\"text/plain\"></script>"), std::string::npos);
}

}  // namespace
