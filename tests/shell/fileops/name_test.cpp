// Name on a real temporary drive C, with the tree of the drive in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/read_directory.h"
#include "shell/fileops/name_commands.h"
#include "shell/tree/directory_tree.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::ShellRig;

// Searches the directory table from entry 1 to entryCount by file name and returns the 1-based
// index of the first match, or 0 when the name is absent, which Rename treats as a failed
// precondition.
int Index(const std::string& name) {
  for (int i = 1; i <= dirTable.entryCount; ++i)
    if (EntryFileName(i) == name) return i;
  return 0;
}

// Copies the tree's names from index 0 through `last` inclusive, so two calls can be compared to
// show whether a rename changed the in-memory tree.
std::vector<std::string> TreeNames() {
  return {directoryTree.names.begin(), directoryTree.names.begin() + directoryTree.last + 1};
}

// Each test gets a fresh drive holding work/a.txt, work/b.txt and work/sub/deep, with C:\WORK
// current and the whole drive scanned into the tree; the first test's rows then change that drive
// one after another.
class Naming : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    fs::create_directories(rig.drive.path() / "work" / "sub" / "deep");
    rig.drive.write("work/a.txt", "alpha");
    rig.drive.write("work/b.txt", "beta");
    ::dos::ChangeDirectory("C:\\WORK");
    rig.start();
    ResetTree();
    // Later checks on the tree are meaningless without a scan, so a failed scan stops the test
    // here.
    ASSERT_TRUE(ScanTree('C'));
    // The scan leaves the tree marked modified; clearing it lets each row tell whether the rename
    // itself marked it.
    treeState.modified = false;
    session.config->expertLevel = '2';
  }
  fs::path Work() const { return rig.drive.path() / "work"; }
  // Puts the file window's cursor on `name` and types the new name.
  void Rename(const std::string& name, const std::string& typed) {
    // Re-read on every call because earlier rows renamed entries, which can shift the index of the
    // next one.
    ReadDirectory();
    const int i = Index(name);
    ASSERT_GT(i, 0) << name;
    ShowFromTop();
    // The cursor starts on entry 1, so entry i needs i - 1 moves; for example, entry 3 takes two
    // CursorDown calls.
    for (int k = 1; k < i; ++k) CursorDown();
    // Emptied so that no name left from an earlier rename is offered; the script's first Enter
    // picks the file under the cursor, and the second ends the typed name.
    session.recall->newName.assign("");
    rig.m.console.type("\r").type(typed + "\r");
    error.clear();
    // Queued after the keys, so the callback reads screen row 22, where a refusal is shown, once
    // the command has used up the script.
    rig.m.console.then([&] { error = testing::Utf8(rig.m.row(22)); });
    NameCommand();
  }
  ShellRig rig;
  std::string error;
};

// The rows share one drive and run in order: the second row renames C.TXT, which only exists
// because the first row succeeded.
TEST_F(Naming, ShouldRenameKeepingTheTreeInStepAndRefuseWhatWouldReplaceOrClimb) {
  const std::vector<std::string> before = TreeNames();
  // Created after the scan, so the tree does not hold it; the LATE row checks that renaming such a
  // directory leaves the tree and its modified flag alone.
  fs::create_directories(Work() / "late");  // made after the tree was read
  struct Row {
    const char* what;
    std::string entry, typed;
    std::function<void()> check;
    bool fails;
  };
  const Row rows[] = {
      {"a file", "A.TXT", "C.TXT",
       [&] {
         EXPECT_FALSE(fs::exists(Work() / "a.txt"));
         EXPECT_EQ(rig.drive.read("work/c.txt"), "alpha");
         EXPECT_EQ(TreeNames(), before);
         EXPECT_FALSE(treeState.modified);
       },
       false},
      {"onto an existing file", "C.TXT", "B.TXT",
       [&] {
         EXPECT_EQ(rig.drive.read("work/c.txt"), "alpha");
         EXPECT_EQ(rig.drive.read("work/b.txt"), "beta");
       },
       true},
      {"onto an existing directory", "B.TXT", "SUB",
       [&] {
         EXPECT_EQ(rig.drive.read("work/b.txt"), "beta");
         EXPECT_TRUE(fs::exists(Work() / "sub" / "deep"));
       },
       true},
      {"the parent entry", "..", "OTHER",
       [&] {
         EXPECT_TRUE(fs::exists(Work()));
         EXPECT_FALSE(fs::exists(rig.drive.path() / "other"));
       },
       true},
      {"a directory missing from the tree", "LATE", "LATER",
       [&] {
         EXPECT_TRUE(fs::exists(Work() / "later"));
         EXPECT_EQ(TreeNames(), before);
         EXPECT_FALSE(treeState.modified);
       },
       false},
      {"a directory with a trailing dot", "SUB", "NEWSUB.",
       [&] {
         // The typed trailing dot is dropped, both on disk and in the tree name, and the
         // subdirectory DEEP stays listed after its renamed parent, while the old path is gone
         // from the tree.
         EXPECT_TRUE(fs::exists(Work() / "newsub" / "deep"));
         const int t = TreeIndexOfPath("C:\\WORK\\NEWSUB");
         ASSERT_GT(t, 0);
         EXPECT_EQ(directoryTree.names[static_cast<size_t>(t)], "NEWSUB");
         EXPECT_GT(TreeIndexOfPath("C:\\WORK\\NEWSUB\\DEEP"), t);
         EXPECT_EQ(TreeIndexOfPath("C:\\WORK\\SUB"), -1);
         EXPECT_TRUE(treeState.modified);
       },
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Rename(row.entry, row.typed);
    row.check();
    // The refusal message must appear exactly for the rows marked as failing, and the "Below 3.0"
    // text must never appear.
    EXPECT_EQ(error.find("Cannot Name this File or Directory this Name") != std::string::npos,
              row.fails)
        << error;
    EXPECT_EQ(error.find("Below 3.0"), std::string::npos);
  }
}

// Level '1' asks for confirmation; answering N starts the choice over, so the script has to pick
// the file and accept the name again before Y.
TEST_F(Naming, ShouldAskAtTheLowestExpertLevelAndStartAgainOnNo) {
  session.config->expertLevel = '1';
  std::string question;
  ReadDirectory();
  ShowFromTop();
  for (int k = 1; k < Index("A.TXT"); ++k) CursorDown();
  session.recall->newName.assign("");
  rig.m.console.type("\r").type("Z.TXT\r");
  // Queued after the first file choice and name, so rows 23 and 24 hold the first question.
  rig.m.console.then(
      [&] { question = testing::Utf8(rig.m.row(23)) + testing::Utf8(rig.m.row(24)); });
  // No: the file is chosen again and the name offered again; then yes.
  rig.m.console.type("N").type("\r\rY");
  NameCommand();
  EXPECT_NE(question.find("Rename File  A.TXT   To   Z.TXT"), std::string::npos) << question;
  EXPECT_NE(question.find("Is this Correct ?   (Y)es  (N)o  (E)xit"), std::string::npos);
  EXPECT_EQ(rig.drive.read("work/z.txt"), "alpha");
  // All keys consumed proves the N really led to a second pass that read the "\r\rY".
  EXPECT_TRUE(rig.m.console.scriptDone());
}

}  // namespace
}  // namespace shell
