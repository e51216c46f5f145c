// Reading topics, cutting pages and laying them out, on byte fixtures.
#include "shell/help/help_file.h"

#include <gtest/gtest.h>

#include "tests/shell/help/help_test_host.h"

namespace shell {
namespace {

using testing::MakeHelpFile;

// Views the string's bytes without copying, so the string must outlive the returned span.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Byte 12 marks a new page and 26 ends the topic: a mark directly before 26 or at the very end
// opens no empty page, anything after 26 is ignored, and even empty text counts as one page.
TEST(HelpPagesTest, PageMarksAndTheTopicEnd) {
  struct Case {
    std::string text;
    size_t pages;
    const char* why;
  } cases[] = {
      {"one", 1, "plain text"},
      {"one\x0ctwo\x1a", 2, "a page mark"},
      {"one\x0ctwo\x0c\x1a", 2, "page mark right before the end"},
      {"one\x0c", 1, "page mark at the end of a text without 26"},
      {"one\x1a\x0ctwo", 1, "text after 26 is not shown"},
      {"", 1, "empty text"},
      {"\x1a", 1, "only the end mark"},
      {"\x0c\x0c\x1a", 2, "two empty pages, no third"},
  };
  for (const auto& c : cases) {
    const auto pages = SplitHelpPages(Bytes(c.text));
    EXPECT_EQ(pages.size(), c.pages) << c.why;
  }
  // In "ab", 12, "cd", 26, the page mark sits at index 2, so page 2 begins at 3, and it ends at 5,
  // where the 26 is, so the end mark is not part of the page.
  const std::string t =
      "ab\x0c"
      "cd\x1a";
  const auto pages = SplitHelpPages(Bytes(t));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[1].begin, 3u);
  EXPECT_EQ(pages[1].end, 5u);
}

// The first page offers only the next page, the last only the previous page, middle pages both,
// and a one-page topic gets an empty footer.
TEST(HelpPagesTest, FooterSaysWhereYouCanGo) {
  EXPECT_EQ(HelpPageFooter(1, 1), "");
  EXPECT_EQ(HelpPageFooter(1, 3), "<PgDn> for Next Page");
  EXPECT_EQ(HelpPageFooter(2, 3), "<PageUp> for Previous Page ,<PgDn> for Next Page");
  EXPECT_EQ(HelpPageFooter(3, 3), "<PageUp> for Previous Page ");
  EXPECT_EQ(HelpPageHeader(2, 3), "Page 2 of 3");
}

// Four entries make a 24-byte index, so topic 1 ("x") is at offset 24 and topic 2 at offset 25
// with length 2; topics 0 and 3 keep all-zero entries and report NoHelp rather than an error.
TEST(HelpFileTest, IndexEntries) {
  const auto file = MakeHelpFile({{1, "x"}, {2, "yy"}}, 4);
  MemoryHelpSource src(file);
  HelpEntry e;
  EXPECT_EQ(ReadHelpEntry(src, 0, e), HelpStatus::NoHelp);
  EXPECT_EQ(ReadHelpEntry(src, 3, e), HelpStatus::NoHelp);
  ASSERT_EQ(ReadHelpEntry(src, 2, e), HelpStatus::Ok);
  EXPECT_EQ(e.offset, 25u);
  EXPECT_EQ(e.length, 2u);
  std::vector<uint8_t> text;
  ASSERT_TRUE(ReadHelpText(src, e, text));
  EXPECT_EQ(std::string(text.begin(), text.end()), "yy");
  // Entries beyond the file, a negative topic, and a huge one.
  EXPECT_EQ(ReadHelpEntry(src, 5, e), HelpStatus::ReadError);
  EXPECT_EQ(ReadHelpEntry(src, -1, e), HelpStatus::ReadError);
  EXPECT_EQ(ReadHelpEntry(src, 0x7FFFFFFF, e), HelpStatus::ReadError);
  // An entry cut short by the end of the file.
  std::vector<uint8_t> cut(file.begin(), file.begin() + 9);
  MemoryHelpSource cutSrc(cut);
  EXPECT_EQ(ReadHelpEntry(cutSrc, 1, e), HelpStatus::ReadError);
}

// The file is 12 + 5 = 17 bytes; the three reads start past the end, overrun it by 3 bytes, and
// make offset plus length exceed 32 bits, and each must be refused.
TEST(HelpFileTest, TextPastTheEndIsAnError) {
  const auto file = MakeHelpFile({{1, "hello"}}, 2);
  MemoryHelpSource src(file);
  std::vector<uint8_t> text;
  EXPECT_FALSE(ReadHelpText(src, HelpEntry{10000, 5}, text));
  EXPECT_FALSE(ReadHelpText(src, HelpEntry{static_cast<uint32_t>(file.size() - 2), 5}, text));
  EXPECT_FALSE(ReadHelpText(src, HelpEntry{0xFFFFFFF0u, 0xFFFF}, text));
}

// Byte 1 switches to the title colour, 3 back to normal characters, 2 to highlight, and 14 starts
// a new row; text begins at column 2 after one blank, and the header sits at columns 60 to 70 in
// the window colour.
TEST(HelpComposeTest, LinesColoursHeaderAndFooter) {
  const std::string t = "\x01Title\x03 text\x0e\x02hi\x03 lo\x0cpage two\x1a";
  const auto pages = SplitHelpPages(Bytes(t));
  const HelpPageImage p1 = ComposeHelpPage(Bytes(t), pages, 1, 74, 20);
  EXPECT_EQ(p1.row(1).substr(0, 12), " Title text ");
  EXPECT_EQ(p1.row(1).substr(59, 11), "Page 1 of 2");
  EXPECT_EQ(p1.at(1, 2).colour, HelpColour::Titles);
  EXPECT_EQ(p1.at(1, 7).colour, HelpColour::Characters);
  EXPECT_EQ(p1.at(1, 60).colour, HelpColour::Window);
  EXPECT_EQ(p1.row(2).substr(0, 7), " hi lo ");
  EXPECT_EQ(p1.at(2, 2).colour, HelpColour::Highlight);
  EXPECT_EQ(p1.at(2, 5).colour, HelpColour::Characters);
  // Footer centred on the last line: (74 - 20) / 2 = column 27.
  EXPECT_EQ(p1.row(20).substr(26, 20), "<PgDn> for Next Page");
  EXPECT_EQ(p1.at(20, 27).colour, HelpColour::Window);

  const HelpPageImage p2 = ComposeHelpPage(Bytes(t), pages, 2, 74, 20);
  EXPECT_EQ(p2.row(1).substr(1, 8), "page two");
  EXPECT_EQ(p2.at(1, 2).colour, HelpColour::Characters);
}

TEST(HelpComposeTest, OnePageHasNoFooter) {
  const std::string t = "only\x1a";
  const HelpPageImage p = ComposeHelpPage(Bytes(t), SplitHelpPages(Bytes(t)), 1, 74, 20);
  EXPECT_EQ(p.row(20), std::string(74, ' '));
  EXPECT_EQ(p.row(1).substr(59, 11), "Page 1 of 1");
}

// A 10 x 5 box holds 50 cells: the 500-character line is cut at the box edge instead of wrapping,
// and rows past the fifth are dropped.
TEST(HelpComposeTest, OversizedTextIsCutToTheBox) {
  std::string t(500, 'x');
  for (int i = 0; i < 40; ++i) t += "\x0eyy";
  const HelpPageImage p = ComposeHelpPage(Bytes(t), SplitHelpPages(Bytes(t)), 1, 10, 5);
  ASSERT_EQ(p.cells.size(), 50u);
  EXPECT_EQ(p.row(1), " xxxxxxxxx");
  EXPECT_EQ(p.row(5), " yy       ");
  // Degenerate sizes and page numbers never reach outside the image.
  EXPECT_TRUE(ComposeHelpPage(Bytes(t), SplitHelpPages(Bytes(t)), 7, 0, 0).cells.empty());
  // A page number of -3 still yields the first row of text instead of reaching outside the image.
  EXPECT_EQ(ComposeHelpPage(Bytes(t), SplitHelpPages(Bytes(t)), -3, 3, 1).row(1), " xx");
}

}  // namespace
}  // namespace shell
