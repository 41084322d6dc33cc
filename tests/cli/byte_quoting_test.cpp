// The quoting of input bytes in messages: which bytes stand, which are
// escaped and how, and where a long text is cut.
#include "cli/byte_quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ByteQuoting, EscapesExactlyWhatCouldBeMisread) {
  const std::pair<std::string, std::string> cases[] = {
      {"", R"("")"},
      {" .5 ~", R"(" .5 ~")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\\x41", R"("\\x41")"},
      {"\t\r\n", R"("\t\r\x0A")"},
      {std::string("\0\x1F\x7F", 3), R"("\x00\x1F\x7F")"},
      {"\xEF\xBB\xBF\xFF", R"("\xEF\xBB\xBF\xFF")"},
  };
  for (const auto& [bytes, quoted] : cases) EXPECT_EQ(cli::quoteBytes(bytes, 100), quoted);
}

TEST(ByteQuoting, ALongTextIsCutAtItsBytesWithDotsAfterTheQuote) {
  EXPECT_EQ(cli::quoteBytes("abcdef", 6), R"("abcdef")");
  EXPECT_EQ(cli::quoteBytes("abcdefg", 6), R"("abcdef"...)");
  EXPECT_EQ(cli::quoteBytes("\t\t\t", 2), R"("\t\t"...)");
  EXPECT_EQ(cli::quoteBytes("abc", 0), R"(""...)");
}

}  // namespace
