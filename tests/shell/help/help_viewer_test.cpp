// The help viewer and the help index on the test screen.
#include "shell/help/help_viewer.h"

#include <gtest/gtest.h>

#include "platform/testing/test_console.h"
#include "tests/shell/help/help_test_host.h"

namespace shell {
namespace {

using platform::testing::TestMachine;
using testing::MakeHelpFile;
using testing::TestHelpHost;

constexpr uint8_t kPgUp = 73, kPgDn = 81, kHome = 71, kEnd = 79, kF1 = 59, kUp = 72, kDown = 80;

struct HelpViewerTest : ::testing::Test {
  TestMachine m;
  TestHelpHost host{m};
  void SetUp() override {
    input.helpActive = false;
    host.file = MakeHelpFile({
        {10, "\x01Main Screen\x03\x0ethe file window\x1a"},
        {11, "first page\x0csecond page\x0cthird page\x0c\x1a"},
        {12,
         "A\x0c"
         "B\x1a"},
    });
    m.machine.video.fill(platform::Cell{'.', 0x07});
  }
  std::string Screen() const { return m.dump(); }
};

TEST_F(HelpViewerTest, OnePageTopicShowsHeaderAndNoFooter) {
  host.topic = 10;
  const std::string before = Screen();
  ShowHelp(host);
  ASSERT_EQ(host.snapshots.size(), 1u);  // one wait for Esc
  const std::string& shown = host.snapshots[0];
  EXPECT_NE(shown.find(" Help "), std::string::npos);
  EXPECT_NE(shown.find("Main Screen"), std::string::npos);
  EXPECT_NE(shown.find("the file window"), std::string::npos);
  EXPECT_NE(shown.find("Page 1 of 1"), std::string::npos);
  EXPECT_EQ(shown.find("Next Page"), std::string::npos);
  EXPECT_EQ(shown.find("Previous Page"), std::string::npos);
  EXPECT_EQ(Screen(), before);  // the box is gone again
  EXPECT_EQ(host.boxDepth, 0);
}

TEST_F(HelpViewerTest, TitleAndTextLandInTheBoxInTheirColours) {
  host.topic = 10;
  m.machine.video.setCursorType(0x000F);  // F1 from an edit field
  HelpOnF1(host);
  EXPECT_EQ(host.cursorAtWait[0], platform::CursorShape::Hidden);
  EXPECT_EQ(m.machine.video.cursorType(), 0x000F);
  ASSERT_EQ(host.snapshots.size(), 1u);
  // The box spans 3..78 x 1..22; its text starts at interior column 2.
  EXPECT_EQ(host.Row(0, 2).substr(4, 11), "Main Screen");
  EXPECT_EQ(host.Attr(0, 2, 5), 0x7B);  // "Help Titles"
  EXPECT_EQ(host.Row(0, 3).substr(4, 15), "the file window");
  EXPECT_EQ(host.Attr(0, 3, 5), 0x71);  // "Help Characters"
  EXPECT_EQ(host.Row(0, 2).substr(62, 11), "Page 1 of 1");
  EXPECT_EQ(host.Attr(0, 10, 40), 0x70);  // cleared in "Help Window"
}

TEST_F(HelpViewerTest, PagingKeys) {
  host.topic = 11;
  m.console
      .extended(kPgUp)  // already on the first page
      .extended(kPgDn)
      .extended(kPgDn)
      .extended(kPgDn)  // no fourth page: 12 then 26 opens none
      .extended(kHome)
      .extended(kEnd)
      .type("x");  // other keys are ignored
  ShowHelp(host);
  const auto& s = host.snapshots;
  ASSERT_EQ(s.size(), 8u);
  EXPECT_NE(s[0].find("first page"), std::string::npos);
  EXPECT_NE(s[0].find("Page 1 of 3"), std::string::npos);
  EXPECT_NE(s[0].find("<PgDn> for Next Page"), std::string::npos);
  EXPECT_EQ(s[0].find("<PageUp>"), std::string::npos);
  EXPECT_NE(s[1].find("Page 1 of 3"), std::string::npos);
  EXPECT_NE(s[2].find("second page"), std::string::npos);
  EXPECT_NE(s[2].find("<PageUp> for Previous Page ,<PgDn> for Next Page"), std::string::npos);
  EXPECT_NE(s[3].find("third page"), std::string::npos);
  EXPECT_NE(s[3].find("Page 3 of 3"), std::string::npos);
  EXPECT_EQ(s[3].find("<PgDn>"), std::string::npos);
  EXPECT_NE(s[4].find("Page 3 of 3"), std::string::npos);
  EXPECT_NE(s[5].find("first page"), std::string::npos);
  EXPECT_NE(s[6].find("third page"), std::string::npos);
  // The box's top and bottom frame rows are the mouse's paging rows.
  EXPECT_EQ(host.listTop, 2);  // restored afterwards
}

TEST_F(HelpViewerTest, ErrorsGetTheirMessagesAndTheScreenComesBack) {
  struct Case {
    const char* why;
    std::vector<uint8_t> file;
    bool missing;
    int topic;
    const char* message;
  } cases[] = {
      {"topic 0", host.file, false, 0, "No Help Available !"},
      {"unused topic", host.file, false, 30, "No Help Available !"},
      {"missing file", {}, true, 10, "No Help Available ... ZAPT!.HLP is missing!"},
      {"index past the end", host.file, false, 200, "Error Reading Help File"},
      {"empty file", {}, false, 10, "Error Reading Help File"},
  };
  for (const auto& c : cases) {
    host.file = c.file;
    host.missing = c.missing;
    host.topic = c.topic;
    host.snapshots.clear();
    const std::string before = Screen();
    ShowHelp(host);
    ASSERT_EQ(host.snapshots.size(), 1u) << c.why;
    EXPECT_NE(host.snapshots[0].find(" Help Error "), std::string::npos) << c.why;
    // The message line of the error box is screen row 15.
    const std::string row15 = host.snapshots[0].substr(14 * 81, 80);
    EXPECT_NE(row15.find(c.message), std::string::npos) << c.why << "\n" << row15;
    EXPECT_EQ(Screen(), before) << c.why;
  }
}

TEST_F(HelpViewerTest, EntryPointingPastTheEndShowsTheErrorInTheBox) {
  auto file = MakeHelpFile({{10, "short"}});
  file[10 * 6 + 4] = 0xFF;  // claims 255 more bytes than there are
  host.file = file;
  host.topic = 10;
  ShowHelp(host);
  ASSERT_EQ(host.snapshots.size(), 1u);
  // Inside the help box: interior row 15 (screen row 16), column 24.
  EXPECT_EQ(host.Row(0, 16).substr(3 + 23, 23), "Error Reading Help File");
  EXPECT_EQ(host.Attr(0, 16, 27), 0x7B);
  EXPECT_NE(host.snapshots[0].find(" Help "), std::string::npos);
}

TEST_F(HelpViewerTest, F1FromTheKeyReaderUnlessHelpIsActive) {
  host.topic = 10;
  HelpOnF1(host);
  EXPECT_EQ(host.SnapshotsWith("Main Screen"), 1);
  EXPECT_FALSE(input.helpActive);
  host.snapshots.clear();
  input.helpActive = true;
  HelpOnF1(host);
  EXPECT_TRUE(host.snapshots.empty());
  input.helpActive = false;
}

TEST(HelpIndexStateTest, Moves) {
  auto ext = [](uint8_t code) { return Key{0, code}; };
  HelpIndexState s;
  EXPECT_FALSE(s.Apply(ext(kUp)));  // not above the first
  for (int i = 0; i < 13; ++i) s.Apply(ext(kDown));
  EXPECT_EQ(s.current, 13);
  EXPECT_EQ(s.top, 1);  // scrolled by one line
  s.Apply(ext(kEnd));
  EXPECT_EQ(s.current, 39);
  EXPECT_EQ(s.top, 27);
  EXPECT_FALSE(s.Apply(ext(kDown)));  // not past 39
  s.Apply(ext(kPgUp));
  EXPECT_EQ(s.top, 15);
  EXPECT_EQ(s.current, 15);
  s.Apply(ext(kPgDn));
  EXPECT_EQ(s.top, 27);
  s.Apply(ext(kHome));
  EXPECT_EQ(s.top, 0);
  EXPECT_EQ(s.current, 0);
  s.Apply(ext(kPgDn));
  s.Apply(ext(kPgDn));
  s.Apply(ext(kPgDn));
  EXPECT_EQ(s.top, 27);               // PgDn stops where the last page is full
  s.Apply(Key{0, kUp, true, 0, 9});   // a click on screen row 9
  EXPECT_EQ(s.current, 30);
  EXPECT_FALSE(s.Apply(Key{'A', 0}));
}

TEST(HelpIndexTableTest, FortyEntriesPaddedTo18) {
  for (const auto& e : kHelpIndex) EXPECT_EQ(e.name.size(), 18u) << e.name;
  EXPECT_EQ(kHelpIndex[0].topic, 1);
  EXPECT_EQ(kHelpIndex[5].name, "Main Screen       ");
  EXPECT_EQ(kHelpIndex[39].topic, 27);
}

TEST_F(HelpViewerTest, IndexShowsThirteenAndScrolls) {
  host.listTop = 2;
  host.listBottom = 21;
  const std::string before = Screen();
  m.console.extended(kEnd);
  RunHelpIndex(host);
  ASSERT_EQ(host.snapshots.size(), 2u);
  // The box spans columns 14..37 and rows 5..19; each entry is a blank,
  // the name and a blank from interior column 2 (screen column 16).
  EXPECT_NE(host.Row(0, 5).find(" Help Index "), std::string::npos);
  EXPECT_EQ(host.Row(0, 6).substr(15, 20), " Help On Help       ");
  EXPECT_EQ(host.Row(0, 18).substr(15, 20), " Date Command       ");
  EXPECT_EQ(host.Attr(0, 6, 16), 0x1F);  // current: "Help Highlight"
  EXPECT_EQ(host.Attr(0, 7, 16), 0x71);  // others: "Help Characters"
  // End: entries 27..39, the last one current.
  EXPECT_EQ(host.Row(1, 6).substr(15, 20), " Print Options      ");
  EXPECT_EQ(host.Row(1, 18).substr(15, 20), " eXecute Command    ");
  EXPECT_EQ(host.Attr(1, 18, 16), 0x1F);
  EXPECT_EQ(host.Attr(1, 6, 16), 0x71);
  EXPECT_TRUE(host.activeAtWait[0]);
  // Esc: the screen, the list rows and the help switches are as before.
  EXPECT_EQ(Screen(), before);
  EXPECT_FALSE(input.helpActive);
  EXPECT_FALSE(host.helpListActive);
  EXPECT_EQ(host.listTop, 2);
  EXPECT_EQ(host.listBottom, 21);
}

TEST_F(HelpViewerTest, IndexMouseRowsAndClick) {
  host.mouseKeys.push_back(Key{0, kUp, true, 0, 10});
  RunHelpIndex(host);
  ASSERT_EQ(host.snapshots.size(), 2u);
  EXPECT_EQ(host.Attr(1, 10, 16), 0x1F);  // entry 4, "Special Keys"
  EXPECT_EQ(host.Row(1, 10).substr(15, 20), " Special Keys       ");
}

TEST_F(HelpViewerTest, EnterShowsTheTopicAndReturnsToTheIndex) {
  m.console.extended(kDown)
      .extended(kDown)
      .extended(kDown)
      .extended(kDown)
      .extended(kDown)  // entry 5, "Main Screen", topic 10
      .key(13)
      .extended(kF1)     // inside the topic: ignored
      .key(27)           // closes the topic
      .extended(kDown);  // the index still works
  RunHelpIndex(host);
  EXPECT_EQ(host.topic, 10);
  const auto& s = host.snapshots;
  ASSERT_EQ(s.size(), 10u);
  EXPECT_NE(s[6].find("Main Screen"), std::string::npos);
  EXPECT_NE(s[6].find("Page 1 of 1"), std::string::npos);
  EXPECT_NE(s[7].find("Page 1 of 1"), std::string::npos);  // F1 did nothing
  EXPECT_EQ(s[8].find("Page 1 of 1"), std::string::npos);  // back in the index
  EXPECT_EQ(host.Attr(8, 11, 16), 0x1F);
  EXPECT_EQ(host.Attr(9, 12, 16), 0x1F);
  EXPECT_EQ(host.maxBoxDepth, 2);
  EXPECT_EQ(host.boxDepth, 0);
}

TEST_F(HelpViewerTest, F1InsideTheIndexDoesNothing) {
  m.console.extended(kF1);
  RunHelpIndex(host);
  ASSERT_EQ(host.snapshots.size(), 2u);
  EXPECT_EQ(host.snapshots[0], host.snapshots[1]);
  EXPECT_EQ(host.maxBoxDepth, 1);
}

TEST_F(HelpViewerTest, IndexWithoutTheHelpFile) {
  host.missing = true;
  const std::string before = Screen();
  RunHelpIndex(host);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "Cannot Find Zapt!.hlp File");
  EXPECT_EQ(host.maxBoxDepth, 0);
  EXPECT_FALSE(input.helpActive);
  EXPECT_EQ(Screen(), before);
}

}  // namespace
}  // namespace shell
