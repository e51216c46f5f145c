// Locate on a real temporary drive C: what it lists, what it marks in the
// tree, and its pause.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/shell_state.h"
#include "shell/fileops/name_commands.h"
#include "shell/tree/directory_tree.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::ShellRig;

// Every line handed to locateLineSink during a test; SetUp clears it.
std::vector<std::string> lines;
void Collect(const std::string& line) { lines.push_back(line); }

// Expected lines are built from the alias the dos layer reports for a host name rather than from a
// fixed alias form; "?" when no entry matches.
std::string AliasOf(const fs::path& dir, const std::string& host) {
  std::vector<::dos::AliasEntry> table;
  ::dos::DirectoryAliases(dir.string(), table);
  for (const auto& e : table)
    if (e.host == host) return e.alias;
  return "?";
}

// The tests take bit 0x80 of a tree entry's attribute as Locate's mark; indexes run from 0 to last
// inclusive, with 0 being the root.
std::set<std::string> MarkedDirectories() {
  std::set<std::string> out;
  for (int i = 0; i <= directoryTree.last; ++i)
    if (directoryTree.attributes[static_cast<size_t>(i)] & 0x80) out.insert(TreePathOfIndex(i));
  return out;
}

// Fixture: routes Locate's output into `lines` and puts the previous sink back in TearDown.
class Locating : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    lines.clear();
    locateLineSink = Collect;
    rig.m.console.advanceOnEachReading(1);
  }
  void TearDown() override {
    locateLineSink = old;
    // Drops any key left unread, such as an unchecked 'Q', so it cannot reach the next test.
    FlushKeys();
  }
  fs::path Root() const { return rig.drive.path(); }
  // `messages`: the keys that dismiss the messages shown after the walk.
  void Run(const std::string& pattern, int messages = 0) {
    ::dos::ChangeDirectory("C:\\");
    rig.start();
    // Clears the tree so Locate fills it from its own walk instead of using one already loaded.
    ResetTree();
    // An empty recalled name leaves the typed pattern as the whole field.
    session.recall->locateName.assign("");
    rig.m.console.type(pattern + "\r");
    // For each message after the walk: row 22 is recorded when the key wait starts, then Space
    // dismisses it.
    for (int i = 0; i < messages; ++i)
      rig.m.console.then([&] { message += testing::Utf8(rig.m.row(22)); }).key(' ');
    // Q comes after a pause; Locate must leave it unread for the main menu, which the next two
    // lines check.
    rig.m.console.pause(5).key('Q');
    LocateCommand();
    ASSERT_TRUE(platform::KeyAvailable());  // left for the main menu
    EXPECT_EQ(platform::ReadKey().ch, 'Q');
  }
  ShellRig rig;
  std::string message;
  // Captured at construction, before SetUp replaces the sink, so TearDown can restore it.
  void (*old)(const std::string&) = locateLineSink;
};

TEST_F(Locating, ShouldListEveryMatchOnceAndMarkOnlyTheDirectoriesHoldingOne) {
  fs::create_directories(Root() / "a" / "b");
  rig.drive.write("r.txt", "");
  rig.drive.write("a/notes.doc", "");
  rig.drive.write("a/b/y.txt", "");
  fs::create_directories(Root() / "h");
  rig.drive.write("h/secret.txt", "");
  // Hidden and system attributes: the expected list still includes this file, so Locate searches
  // past them.
  ASSERT_EQ(::dos::SetAttributes("C:\\H\\SECRET.TXT", ::dos::attr::kHidden | ::dos::attr::kSystem),
            0);
  fs::create_directories(Root() / "loop");
  // LOOP\BACK points back at the root; the tree may hold the link itself but nothing below it.
  fs::create_directory_symlink("..", Root() / "loop" / "back");
  fs::create_directory_symlink("/", Root() / "rootlink");
  // A space and "$" in host names give DOS aliases, which the expected lines use.
  fs::create_directories(Root() / "sp ace$");
  rig.drive.write("sp ace$/x$.txt", "");
  // Deeper than the tree holds: its match is listed all the same.
  fs::path deep = Root();
  // 300 nested "D" directories, more than the 253 levels the "Tree Too Deep" message names.
  for (int i = 0; i < 300; ++i) deep /= "d";
  fs::create_directories(deep);
  std::ofstream(deep / "deep.txt");
  fs::create_directories(Root() / "mnt");
  // Mounting needs root; when it fails no file is made inside. INSIDE.TXT is absent from the
  // expected list either way.
  const bool mounted = mount("tmpfs", (Root() / "mnt").c_str(), "tmpfs", 0, "size=64k") == 0;
  if (mounted) std::ofstream(Root() / "mnt" / "inside.txt");

  // One message key: the "Tree Too Deep" notice after the walk.
  Run("*.TXT", 1);
  EXPECT_NE(message.find("Tree Too Deep: Directories Below Level 253 are Not Listed"),
            std::string::npos)
      << message;
  if (mounted) umount((Root() / "mnt").c_str());

  std::string deepLine;
  for (int i = 0; i < 300; ++i) deepLine += "\\D";
  const std::string space = "\\" + AliasOf(Root(), "sp ace$") + "\\";
  std::vector<std::string> want = {"\\R.TXT", "\\A\\B\\Y.TXT", "\\H\\SECRET.TXT",
                                   space + AliasOf(Root() / "sp ace$", "x$.txt"),
                                   deepLine + "\\DEEP.TXT"};
  std::vector<std::string> got = lines;
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  // A directory's own matches follow those of its subdirectories.
  ASSERT_FALSE(lines.empty());
  // The root's own match comes last, after the matches in every subdirectory.
  EXPECT_EQ(lines.back(), "\\R.TXT");
  EXPECT_EQ(MarkedDirectories(),
            (std::set<std::string>{"\\", "\\A\\B", "\\H", space.substr(0, space.size() - 1)}));
  EXPECT_TRUE(treeState.loaded);
  EXPECT_EQ(treeState.drive, 'C');
  EXPECT_FALSE(treeState.modified);
  EXPECT_GT(TreeIndexOfPath("C:\\LOOP\\BACK"), 0);
  // -1 means no tree entry; the walk did not descend through the link.
  EXPECT_EQ(TreeIndexOfPath("C:\\LOOP\\BACK\\A"), -1);
}

TEST_F(Locating, ShouldListHiddenAndSystemFilesForStarDotStar) {
  fs::create_directories(Root() / "a");
  rig.drive.write("a/plain", "");
  rig.drive.write("a/h.bin", "");
  ASSERT_EQ(::dos::SetAttributes("C:\\A\\H.BIN", ::dos::attr::kHidden), 0);
  Run("*.*");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\\A\\PLAIN"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\\A\\H.BIN"), lines.end());
  // The root is marked because the configuration file WriteQuietConfig wrote there matches *.*.
  EXPECT_EQ(MarkedDirectories().count("\\"), 1u);  // the configuration file
}

TEST_F(Locating, ShouldListEveryMatchBeyondTheTreesBoundAndMarkOnlyWhatItHolds) {
  // 70,000 directories on a disk take minutes to make: a tmpfs takes seconds.
  if (mount("tmpfs", Root().c_str(), "tmpfs", 0, "size=512m,nr_inodes=200k") != 0)
    GTEST_SKIP() << "mounting a tmpfs needs root";
  // The destructor unmounts even when an assertion returns early; MNT_DETACH lets it go while
  // still busy.
  struct Unmount {
    std::string path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{Root().string()};
  ::dos::DiskReset();
  // The mount hid the configuration SetUp wrote, so it is written again on the new file system.
  testing::WriteQuietConfig(rig.drive);
  for (int i = 0; i < 70000; ++i) {
    char name[16];
    // 70 top directories of 1000 each: for example, i=1234 gives "001/234", and i=69999 gives
    // "069/999".
    std::snprintf(name, sizeof name, "%03d/%03d", i / 1000, i % 1000);
    fs::create_directories(Root() / name);
  }
  rig.drive.write("000/000/z.txt", "");
  rig.drive.write("069/999/z.txt", "");
  Run("Z.TXT", 1);
  // Both are listed, though the second lies past the entries the tree can hold.
  EXPECT_EQ(lines, (std::vector<std::string>{"\\000\\000\\Z.TXT", "\\069\\999\\Z.TXT"}));
  // The tree is full: last is the highest index, one below the capacity.
  EXPECT_EQ(directoryTree.last, kMaxTreeEntries - 1);
  // Only \000\000 is marked; \069\999 has no tree entry to mark.
  EXPECT_EQ(MarkedDirectories(), (std::set<std::string>{"\\000\\000"}));
  EXPECT_NE(message.find("Tree Too Large:"), std::string::npos) << message;
}

// A key pressed while the walk goes through directories without a match:
// it pauses there, not at the next match line.
void PressOnFirstLine(const std::string& line) {
  // Records the line like Collect, and after the first line pushes 'x' as if the user pressed a
  // key during the walk.
  Collect(line);
  if (lines.size() == 1) platform::machine().keys.push(platform::KeyEvent{'x', 0});
}

TEST_F(Locating, ShouldPauseOnAKeyEvenWithNoMatchDueAndResumeOnTheNext) {
  for (int i = 0; i < 200; ++i) fs::create_directories(Root() / ("e" + std::to_string(i)));
  rig.drive.write("e0/first.txt", "");
  rig.drive.write("e99/last.txt", "");
  ::dos::ChangeDirectory("C:\\");
  rig.start();
  ResetTree();
  // The sink is replaced for this test only; TearDown restores the one saved by the fixture.
  locateLineSink = PressOnFirstLine;
  session.recall->locateName.assign("");
  std::string paused;
  // 99 is a sentinel, so a pause that never came fails the check below.
  size_t linesAtPause = 99;
  rig.m.console.type("*.TXT\r");
  // Runs at the first key wait, which is the pause screen: it records row 24 and how many lines
  // were out by then.
  rig.m.console.then([&] {
    paused = testing::Utf8(rig.m.row(24));
    linesAtPause = lines.size();
  });
  // 'y' resumes the walk; the pause consumes it, so only the later Q is still waiting afterwards.
  rig.m.console.key('y').pause(5).key('Q');
  LocateCommand();
  EXPECT_NE(paused.find("Press a Key to Resume Locate  ** Paused **"), std::string::npos) << paused;
  // Only one line had come out when the walk paused.
  EXPECT_EQ(linesAtPause, 1u);
  EXPECT_EQ(lines, (std::vector<std::string>{"\\E0\\FIRST.TXT", "\\E99\\LAST.TXT"}));
  ASSERT_TRUE(platform::KeyAvailable());
  EXPECT_EQ(platform::ReadKey().ch, 'Q');  // the resuming key was not kept
}

}  // namespace
}  // namespace shell
