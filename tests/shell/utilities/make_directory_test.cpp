// Makedirectory: the questions, the new directory on the disk and in the
// listing, and its place in the tree kept in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/core/menu.h"
#include "shell/core/shell_state.h"
#include "shell/directory/read_directory.h"
#include "shell/tree/directory_tree.h"
#include "shell/utilities/utilities.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

class MakingDirectories : public UtilitiesTest {
 protected:
  void Expert(char level) { session.config->expertLevel = static_cast<uint8_t>(level); }
  // The tree as "depth:name" lines, in order.
  static std::vector<std::string> Tree() {
    std::vector<std::string> lines;
    for (int i = 0; i <= directoryTree.last; ++i)
      lines.push_back(std::to_string(directoryTree.depths[i]) + ":" + directoryTree.names[i]);
    return lines;
  }
};

TEST_F(MakingDirectories, ShouldCreateTheDirectoryAfterItsQuestions) {
  struct Case {
    const char* what;
    char expert;
    std::string keys;
    const char* made;  // host name, or null when none is made
  };
  const std::vector<Case> cases = {
      {"Y", '1', "newdir\rY", "newdir"},
      {"N, then another name", '1', "first\rNsecond\rY", "second"},
      {"E", '1', "newdir\rE", nullptr},
      {"Escape in the field", '1', "newdir\x1b", nullptr},
      {"level 2 asks nothing", '2', "lvl.two\r", "lvl.two"},
      {"a trailing dot", '1', "dotted.\rY", "dotted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start();
    Expert(c.expert);
    session.recall->makeDirectoryName.assign("");
    rig.m.console.type(c.keys);
    MakeDirectory(true, true);
    EXPECT_TRUE(rig.m.console.scriptDone());
    if (c.made != nullptr) {
      EXPECT_TRUE(fs::is_directory(Work() / c.made));
      EXPECT_GT(Index(::dos::UpperAscii(c.made)), 0);
      fs::remove(Work() / c.made);
    }
    int entries = 0;
    for (const auto& e : fs::directory_iterator(Work())) entries += e.is_directory() ? 1 : 0;
    EXPECT_EQ(entries, 1);  // SUB only, after the made one went
  }
}

TEST_F(MakingDirectories, ShouldShowItsQuestionsAndRecallTheName) {
  Start();
  Expert('1');
  session.recall->makeDirectoryName.assign("OLDNAME");
  rig.m.console.then([&] {
    EXPECT_EQ(Text(2, 2, 24), "Make a New Subdirectory");
    EXPECT_EQ(Text(2, 32, 38), "OLDNAME");
    EXPECT_EQ(Text(3, 2, 49), "Enter Name of Subdirectory or an <ESC> to Return");
    EXPECT_EQ(Text(4, 2, 79),
              "Format is 1-8 Characters Followed by an Optional . and 1-3 Character Extension");
  });
  rig.m.console.key('\r').then([&] {
    EXPECT_EQ(Text(2, 2, 28), "Make Directory .... OLDNAME");
    EXPECT_EQ(Text(3, 2, 40), "Is this Correct ?   (Y)es  (N)o  (E)xit");
  });
  rig.m.console.key('Y');
  MakeDirectory(true, true);
  EXPECT_TRUE(fs::is_directory(Work() / "oldname"));
  EXPECT_EQ(session.recall->makeDirectoryName.str(), "OLDNAME");
  EXPECT_EQ(menu.helpTopic, 33);
}

TEST_F(MakingDirectories, ShouldRefuseANameThatCannotBeMade) {
  File("taken");
  for (const char* name : {"SUB", "TAKEN"}) {
    SCOPED_TRACE(name);
    Start();
    Expert('2');
    std::string message;
    rig.m.console.type(std::string(name) + "\r");
    rig.m.console.then([&] { message = Text(1, 2, 43); }).key(' ');
    MakeDirectory(true, true);
    EXPECT_EQ(message, "Cannot Create a Sub-Directory of this Name");
    EXPECT_TRUE(fs::is_regular_file(Work() / "taken"));
  }
}

// The tree of the drive gets the new directory as the first child of the
// current one, without a scan; a tree that does not hold the current
// directory is left alone.
TEST_F(MakingDirectories, ShouldInsertIntoTheTreeOnlyUnderAKnownCurrentDirectory) {
  fs::create_directories(Work() / "sub" / "deep");
  fs::create_directories(rig.drive.path() / "zeta");
  Start();
  Expert('2');
  ASSERT_TRUE(ScanTree('C'));
  treeState.modified = false;
  const std::vector<std::string> before = Tree();
  rig.m.console.type("newdir\r");
  MakeDirectory(true, true);
  std::vector<std::string> expected = before;
  const auto work = std::find(expected.begin(), expected.end(), "1:WORK");
  ASSERT_NE(work, expected.end());
  expected.insert(work + 1, "2:NEWDIR");
  EXPECT_EQ(Tree(), expected);
  EXPECT_EQ(directoryTree.attributes[TreeIndexOfPath("C:\\WORK\\NEWDIR")], 0x10);
  EXPECT_TRUE(treeState.modified);

  // The current directory made behind the tree's back: not in it.
  fs::create_directories(Work() / "unknown");
  ASSERT_EQ(::dos::ChangeDirectory("C:\\WORK\\UNKNOWN"), ::dos::err::kOk);
  ReadDirectory();
  ASSERT_TRUE(ScanTree('C'));
  RemoveTreeEntry(TreeIndexOfPath("C:\\WORK\\UNKNOWN"));
  const std::vector<std::string> stale = Tree();
  rig.m.console.type("inner\r");
  MakeDirectory(true, true);
  EXPECT_TRUE(fs::is_directory(Work() / "unknown" / "inner"));
  EXPECT_EQ(Tree(), stale);
}

}  // namespace
}  // namespace shell::testing
