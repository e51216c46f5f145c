// The help file the build produced: every topic the shell can ask for has
// a real page, and every page fits the help box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "shell/help/help_file.h"
#include "shell/help/help_viewer.h"

namespace shell {
namespace {

// Topic numbers the commands set for F1 (the main loop, each command and
// each sub-dialogue that sets its own), besides the index entries.
const std::set<int> kCommandTopics = {10,  // main loop
                                      11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                      23, 24, 25, 26, 28, 29, 30, 31, 33, 34, 35,
                                      36, 37, 38, 40, 41, 42, 43, 50, 51, 54};

std::vector<uint8_t> BuiltHelpFile() {
  const char* dir = std::getenv("ZAPT_BUILD_DIR");
  if (!dir) return {};
  std::ifstream in(std::string(dir) + "/ZAPT!.hlp", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HelpBuiltFileTest, EveryTopicInUseHasAPageThatFits) {
  if (!std::getenv("ZAPT_BUILD_DIR")) GTEST_SKIP() << "run through ctest";
  const std::vector<uint8_t> file = BuiltHelpFile();
  ASSERT_FALSE(file.empty()) << "ZAPT!.hlp missing from $ZAPT_BUILD_DIR";
  MemoryHelpSource src(file);

  std::set<int> topics = kCommandTopics;
  for (const auto& e : kHelpIndex) topics.insert(e.topic);
  ASSERT_EQ(topics.size(), 41u);

  for (int topic : topics) {
    HelpEntry entry;
    ASSERT_EQ(ReadHelpEntry(src, topic, entry), HelpStatus::Ok) << "topic " << topic;
    std::vector<uint8_t> text;
    ASSERT_TRUE(ReadHelpText(src, entry, text)) << "topic " << topic;
    ASSERT_EQ(text.back(), helpbyte::kTopicEnd) << "topic " << topic;
    const auto pages = SplitHelpPages(text);
    for (size_t p = 0; p < pages.size(); ++p) {
      int visible = 0, line = 1, col = 2;
      for (size_t i = pages[p].begin; i < pages[p].end; ++i) {
        const uint8_t b = text[i];
        if (b == helpbyte::kNewLine) {
          ++line;
          col = 2;
        } else if (b > helpbyte::kCharacters) {
          visible += b != ' ';
          // Inside the 74 x 20 interior, clear of the page number on the
          // first line and of the paging hint on the last.
          EXPECT_LE(col, line == 1 ? 58 : 74) << "topic " << topic << " page " << p + 1;
          ++col;
        }
      }
      EXPECT_LE(line, 19) << "topic " << topic << " page " << p + 1;
      EXPECT_GT(visible, 40) << "topic " << topic << " page " << p + 1 << " is empty";
    }
  }
}

TEST(HelpBuiltFileTest, PagesNameTheirTopic) {
  if (!std::getenv("ZAPT_BUILD_DIR")) GTEST_SKIP() << "run through ctest";
  const std::vector<uint8_t> file = BuiltHelpFile();
  ASSERT_FALSE(file.empty());
  MemoryHelpSource src(file);
  // Each index entry's page starts with a title that names it.
  for (const auto& e : kHelpIndex) {
    HelpEntry entry;
    ASSERT_EQ(ReadHelpEntry(src, e.topic, entry), HelpStatus::Ok);
    std::vector<uint8_t> text;
    ASSERT_TRUE(ReadHelpText(src, entry, text));
    EXPECT_EQ(text[0], helpbyte::kTitles) << e.name;
    std::string name(e.name);
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string first(text.begin(), text.begin() + std::min<size_t>(text.size(), 80));
    const std::string word = name.substr(0, name.find(' '));
    EXPECT_NE(first.find(word), std::string::npos) << name << ": " << first;
  }
  // Topic 0 is never used and has no help.
  HelpEntry entry;
  EXPECT_EQ(ReadHelpEntry(src, 0, entry), HelpStatus::NoHelp);
}

}  // namespace
}  // namespace shell
