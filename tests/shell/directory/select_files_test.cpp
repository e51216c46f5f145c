// Pointing and tagging in the file window, the tagging screen and the
// stored mark setups, on the whole shell over a temporary drive.
#include "shell/directory/select_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "shell/core/dos_access.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/tagging.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

using testing::ShellRig;
using Names = std::vector<std::string>;

// What the screen showed when the script pressed F1 in the middle of a
// selection (the help hook stands in for a look at the screen).
struct Shot {
  std::vector<std::string> prompt;  // rows 22..25 of the prompt area
  int cursor = 0;
  int32_t count = 0;
  int64_t bytes = 0;
  int topic = 0;
};
std::vector<Shot> shots;
const platform::testing::TestMachine* shotMachine = nullptr;

void TakeShot() {
  Shot s;
  for (int r = 22; r <= 25; ++r) s.prompt.push_back(testing::Utf8(shotMachine->row(r)));
  s.cursor = CurrentIndex();
  s.count = taggedCount;
  s.bytes = taggedBytes;
  s.topic = menu.helpTopic;
  shots.push_back(s);
}

Names TableNames() {
  Names names;
  for (int i = 1; i <= dirTable.entryCount; ++i) names.push_back(EntryFileName(i));
  return names;
}

Names Tagged() {
  Names names;
  for (int i = 1; i <= dirTable.entryCount; ++i)
    if (dirTable.entries[i]->tagged) names.push_back(EntryFileName(i));
  return names;
}

// C:\WORK holds, in table order: "..", SUB, A.TXT (100), B.COM (20),
// C.C (3), D.CC (4), README.TXT (1000), X (7).
class Tagging : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    std::filesystem::create_directories(rig.drive.path() / "work" / "sub");
    for (auto [name, size] : std::vector<std::pair<std::string, int>>{
             {"a.txt", 100}, {"b.com", 20}, {"c.c", 3}, {"d.cc", 4}, {"readme.txt", 1000},
             {"x", 7}})
      rig.drive.write("work/" + name, std::string(size, 'x'));
    ::dos::ChangeDirectory("C:\\WORK");
    rig.start();
    shots.clear();
    shotMachine = &rig.m;
    hooks.showHelp = TakeShot;
    tagDirs = false;
    input.tagMode = true;
  }
  void TearDown() override { tagDirs = false; }
  void Down(int n) {
    for (int i = 0; i < n; ++i) rig.m.console.extended(platform::scan::kDown);
  }
  void Shoot() { rig.m.console.extended(platform::scan::kF1); }
  std::string Row(int r) const { return testing::Utf8(rig.m.row(r)); }
  ShellRig rig;
};

// An 80-column row with texts at their columns, as Utf8 shows it.
std::string Line(std::vector<std::pair<int, std::string>> parts) {
  std::string line(80, ' ');
  for (const auto& [col, text] : parts) line.replace(static_cast<size_t>(col - 1), text.size(), text);
  return testing::Utf8(line);
}

std::string SetupFile(const std::string& dosPath) {
  std::vector<uint8_t> data;
  EXPECT_EQ(shell::dos::ReadFileStart(dosPath, data, 4096), 0);
  return std::string(data.begin(), data.end());
}

TEST_F(Tagging, ShouldDrawTheTaggingScreenAndFollowTheKeysWithTotals) {
  ASSERT_EQ(TableNames(), (Names{"..", "SUB", "A.TXT", "B.COM", "C.C", "D.CC", "README.TXT", "X"}));
  Down(1);
  rig.m.console.key(' ');  // SUB in a copy: skipped, the cursor stays
  Shoot();
  Down(1);
  rig.m.console.type(" +");  // A.TXT and B.COM
  rig.m.console.extended(platform::scan::kUp);
  rig.m.console.type("--");  // B.COM off again; "-" on untagged C.C only moves
  Shoot();
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));

  ASSERT_EQ(shots.size(), 2u);
  const std::vector<std::string> screen = {
      Line({{2, "Copy Multiple Files:"}, {34, "(A)ll      (C)lear    (N)ame"},
            {66, "<Home> \x18 <PgUp>"}}),
      Line({{2, "Total Files Selected"}, {24, "      0"}, {34, "(L)oad     (S)ave     (T)ype"},
            {69, "\x1B       \x1A"}}),
      Line({{2, "Total Bytes Selected"}, {24, "      0"},
            {34, "\xC0 Stored Setups \xD9     <SPACE>"}, {67, "<End> \x19 <PgDn>"}}),
      Line({{2, "<Spacebar> Toggle Select, (+) to Select, (-) to Deselect, <CR> when done"}}),
  };
  EXPECT_EQ(shots[0].prompt, screen);
  EXPECT_EQ(shots[0].cursor, 2);
  EXPECT_EQ(shots[1].cursor, 6);
  EXPECT_EQ(shots[1].count, 1);
  EXPECT_EQ(shots[1].bytes, 100);
  EXPECT_EQ(shots[1].prompt[1].substr(23, 7), "      1");
  EXPECT_EQ(shots[1].prompt[2].substr(23, 7), "    100");

  EXPECT_EQ(Tagged(), (Names{"A.TXT"}));
  EXPECT_EQ(rig.m.ch(5, 2), 0xAF);  // » before A.TXT
  EXPECT_EQ(rig.m.ch(6, 2), ' ');
  EXPECT_EQ(rig.m.ch(4, 2), 0x10);  // SUB untagged
  for (int r = 22; r <= 25; ++r) EXPECT_EQ(rig.m.row(r), std::string(80, ' ')) << r;
}

TEST_F(Tagging, ShouldTagADirectoryInEraseModeButNeverTheParent) {
  tagDirs = true;
  Down(1);
  rig.m.console.key(' ');  // SUB tagged, on to A.TXT
  rig.m.console.extended(platform::scan::kUp).extended(platform::scan::kUp);
  rig.m.console.key(' ');  // "..": nothing, the cursor stays
  Shoot();
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Erase Multiple Files:"));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].cursor, 1);
  EXPECT_EQ(shots[0].count, 1);
  EXPECT_EQ(shots[0].bytes, 0);
  EXPECT_EQ(Tagged(), (Names{"SUB"}));
  EXPECT_EQ(rig.m.ch(4, 2), 0xFB);  // √ before SUB
}

TEST_F(Tagging, ShouldOnlyMoveTheCursorWithTagModeOff) {
  input.tagMode = false;
  Down(1);
  rig.m.console.type(" A+N");
  rig.m.console.pause(1000).click(5, 7).pause(1000);  // a pick moves without tagging
  Down(1);
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles(""));
  EXPECT_EQ(CurrentIndex(), 6);
  EXPECT_EQ(Tagged(), Names{});
  EXPECT_EQ(taggedCount, 0);

  rig.m.console.key(kEsc);
  EXPECT_FALSE(SelectFiles(""));
}

TEST_F(Tagging, ShouldTagAllFilesThenToggleOneOffAndClearEverything) {
  dirTable.entries[2]->tagged = 1;  // SUB, tagged before: "A" leaves directories alone
  rig.m.console.key('A');
  Shoot();
  Down(2);
  rig.m.console.key(' ');  // A.TXT off again
  Shoot();
  rig.m.console.key('C');
  Shoot();
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].count, 6);
  EXPECT_EQ(shots[0].bytes, 1134);
  EXPECT_EQ(shots[0].cursor, 1);  // shown from the top
  EXPECT_EQ(shots[1].count, 5);
  EXPECT_EQ(shots[1].bytes, 1034);
  EXPECT_EQ(shots[1].cursor, 4);
  EXPECT_EQ(shots[2].count, 0);
  EXPECT_EQ(shots[2].bytes, 0);
  EXPECT_EQ(Tagged(), Names{});
}

TEST_F(Tagging, ShouldSelectByNamePortionAndByType) {
  struct Case {
    char key;
    std::string pattern;
    Names tagged;
    int64_t bytes;
  } cases[] = {
      {'T', "??", {"C.C", "D.CC", "X"}, 14},  // "?? ": at most two characters
      {'T', "C", {"C.C"}, 3},                   // not B.COM, not D.CC
      {'E', "TXT", {"A.TXT", "README.TXT"}, 1100},
      {'N', "?", {"A.TXT", "B.COM", "C.C", "D.CC", "X"}, 134},
      {'N', "README", {"README.TXT"}, 1000},
      {'N', "READ", {}, 0},  // a blank matches only a blank
      {'N', "R*", {"README.TXT"}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " " + c.pattern);
    ClearAllTags();
    shots.clear();
    rig.m.console.key(static_cast<uint8_t>(c.key));
    Shoot();  // inside the field
    rig.m.console.type(c.pattern).key(kEnter);
    rig.m.console.key(kEnter);
    EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));
    EXPECT_EQ(Tagged(), c.tagged);
    EXPECT_EQ(taggedCount, static_cast<int32_t>(c.tagged.size()));
    EXPECT_EQ(taggedBytes, c.bytes);
    ASSERT_EQ(shots.size(), 1u);
    if (c.key == 'N') {
      EXPECT_EQ(shots[0].prompt[1].substr(0, 40), " Select By Name Portion of Filename:   [");
      EXPECT_EQ(shots[0].prompt[3].substr(0, 78),
                " Enter File Name(s) (1st 8 Characters) to Select.  Wildcard `?' is allowed.   ");
    } else {
      EXPECT_EQ(shots[0].prompt[1].substr(0, 40), " Select By File Type (Extension):      [");
      EXPECT_EQ(shots[0].prompt[3].substr(0, 67),
                " Enter File Type (Extension) to Select.  Wildcard `?' is allowed.  ");
    }
  }
}

TEST_F(Tagging, ShouldRecountTagsSetBeforeAndKeepThemWhenAPatternMisses) {
  dirTable.entries[2]->tagged = 1;  // SUB
  rig.m.console.key('T').type("TXT").key(kEnter);
  rig.m.console.key('N').key(kEsc);  // Esc in the field changes nothing
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Erase Multiple Files:"));
  EXPECT_EQ(Tagged(), (Names{"SUB", "A.TXT", "README.TXT"}));
  EXPECT_EQ(taggedCount, 3);
  EXPECT_EQ(taggedBytes, 1100);
}

TEST_F(Tagging, ShouldToggleAClickedEntryWithoutMovingOn) {
  // Clicks a second apart, so that none is taken for a double click.
  rig.m.console.pause(1000).click(5, 6);  // B.COM
  rig.m.console.pause(1000);
  Shoot();
  rig.m.console.pause(1000).click(5, 15);  // below the last entry: nothing
  rig.m.console.pause(1000);
  Shoot();
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].cursor, 4);
  EXPECT_EQ(shots[0].count, 1);
  EXPECT_EQ(shots[1].cursor, 4);
  EXPECT_EQ(shots[1].count, 1);
  EXPECT_EQ(Tagged(), (Names{"B.COM"}));
}

TEST_F(Tagging, ShouldSaveAMarkSetupAndLoadItInAnotherDirectory) {
  tagDirs = true;
  Down(1);
  rig.m.console.type("  ");  // SUB and A.TXT
  Down(3);
  rig.m.console.key(' ');  // README.TXT
  rig.m.console.key('S').type("marks.lst").key(kEnter);
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Erase Multiple Files:"));
  const std::string saved = SetupFile("C:\\WORK\\MARKS.LST");
  EXPECT_EQ(saved, "SUB         \r\nA        TXT\r\nREADME   TXT\r\n");
  tagDirs = false;

  // Another directory: no SUB, no A.TXT, but README.TXT; a Linux-style
  // file; the tail of an overlong line is no name.
  std::filesystem::create_directories(rig.drive.path() / "other");
  rig.drive.write("other/readme.txt", std::string(50, 'r'));
  rig.drive.write("other/y.txt", "yy");
  rig.drive.write("other/z.txt", "zzzzz");
  ASSERT_EQ(shell::dos::WriteNewFile("C:\\OTHER\\MARKS.LST", std::vector<uint8_t>(saved.begin(), saved.end())), 0);
  const std::string unix = std::string(5000, 'q') + "Y        TXT\nZ        TXT\nNOSUCH  TXT\n";
  ASSERT_EQ(shell::dos::WriteNewFile("C:\\OTHER\\UNIX.LST", std::vector<uint8_t>(unix.begin(), unix.end())), 0);
  ASSERT_EQ(::dos::ChangeDirectory("C:\\OTHER"), 0);
  ReadDirectory();

  rig.m.console.key('L').type("marks.lst").key(kEnter);
  Shoot();
  rig.m.console.key('L').type("unix.lst").key(kEnter);
  Shoot();
  rig.m.console.key('L').type("nosuch.lst").key(kEnter).key('x');  // 'x' ends the message
  rig.m.console.key('L').type("com1").key(kEnter).key('x');  // a device is no setup
  Shoot();
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].count, 1);
  EXPECT_EQ(shots[0].bytes, 50);
  EXPECT_EQ(shots[1].count, 2);
  EXPECT_EQ(shots[1].bytes, 55);
  EXPECT_EQ(shots[2].count, 2);
  EXPECT_EQ(Tagged(), (Names{"README.TXT", "Z.TXT"}));
}

// A setup name that is no regular file is refused at once with the load's
// own message: nothing waits on a FIFO or reads /dev/zero for ever (the
// alarm ends a test that would), and no tag changes.
TEST_F(Tagging, ShouldRefuseToLoadASetupThatIsNoRegularFile) {
  const struct {
    const char* what;
    const char* name;
    std::function<void(const std::string&)> make;
  } rows[] = {
      {"a FIFO", "ff.lst", [](const std::string& h) { mkfifo(h.c_str(), 0644); }},
      {"a link to /dev/zero", "zero.lst",
       [](const std::string& h) { symlink("/dev/zero", h.c_str()); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    row.make((rig.drive.path() / "work" / row.name).string());
    ReadDirectory();
    std::string screen;
    rig.m.console.key('L').type(row.name).key(kEnter).then([&] {
      for (int r = 20; r <= 25; ++r) screen += Row(r) + "\n";
    });
    rig.m.console.key('x').key(kEnter);
    alarm(20);
    EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));
    alarm(0);
    EXPECT_NE(screen.find("Cannot Find this File Mark Setup File"), std::string::npos) << screen;
    EXPECT_EQ(Tagged(), Names{});
  }
}

TEST_F(Tagging, ShouldAskBeforeReplacingASetupAndReportAnUnwritableName) {
  ASSERT_EQ(shell::dos::WriteNewFile("C:\\WORK\\KEEP.LST", {'o', 'l', 'd'}), 0);
  menu.helpTopic = 7;
  Down(2);
  rig.m.console.key(' ');  // A.TXT
  rig.m.console.key('S').type("keep.lst").key(kEnter);
  Shoot();  // the question, answered by a key other than Y
  rig.m.console.key('S').key(kEnter).key('N');  // Enter keeps the name offered
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].prompt[0].substr(0, 36), " File Exists Replace  (Y)es  (N)o ? ");
  EXPECT_EQ(shots[0].topic, 40);
  EXPECT_EQ(menu.helpTopic, 7);  // the caller's topic back
  EXPECT_EQ(SetupFile("C:\\WORK\\KEEP.LST"), "old");

  rig.m.console.key('S').type("keep.lst").key(kEnter).key('Y');
  // A directory's name cannot become a setup; the directory stays.
  rig.m.console.key('S').type("sub").key(kEnter).key('Y').key('x');
  rig.m.console.key('S').type("prn").key(kEnter).key('x');  // nor a device
  rig.m.console.key(kEnter);
  EXPECT_TRUE(SelectFiles("Copy Multiple Files:"));
  EXPECT_EQ(SetupFile("C:\\WORK\\KEEP.LST"), "A        TXT\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(rig.drive.path() / "work" / "sub"));
}

}  // namespace
}  // namespace shell
