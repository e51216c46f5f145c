// The Tree window on real temporary drives: drawing, every key, rename,
// highlight, mouse, and the bounds of the box.
#include "shell/tree/tree_window.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/screen.h"
#include "shell/directory/dir_table.h"
#include "shell/tree/directory_tree.h"
#include "tests/shell/support/shell_fixture.h"
#include "tests/shell/tree/tree_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace scan = platform::scan;
using treetest::TreeTest;

class TreeWindowTest : public TreeTest {
 protected:
  std::string Screen(int from, int to) {
    std::string out;
    // Each row is turned from the screen's code page into UTF-8, so the golden text can show the
    // box characters.
    for (int r = from; r <= to; ++r) out += testing::Utf8(m.row(r)) + "\n";
    return out;
  }
  // Records the selection each time the window waits for a key.
  void Note() {
    m.console.then([this] { seen.push_back(treeWindow.selection); });
  }
  std::vector<int> seen;
};

TEST_F(TreeWindowTest, ShouldDrawTheTreeWithItsConnectorsAndKeyHelp) {
  Dirs({"alpha/beta", "alpha/gamma/deep", "delta"});
  ASSERT_EQ(::dos::ChangeDirectory("C:\\ALPHA\\GAMMA"), 0);
  std::string shown;
  uint8_t selectedAttr = 0, plainAttr = 0;
  m.console.then([&] {
    // Rows 1 to 8 hold the box with the tree and rows 22 to 25 the key help, captured while the
    // window waits for its first key.
    shown = Screen(1, 8) + Screen(22, 25);
    // Row 5 is GAMMA, the current directory, which the window opens on as the selection.
    selectedAttr = m.attr(5, 28);
    plainAttr = m.attr(3, 15);
  });
  TreeCommand();
  const std::string golden =
      "┌─ Tree of 6 Directories ──────────────────────────────────────────────────────┐\n"
      "│\\                                                                             │\n"
      "│└──────────┬─ALPHA                                                            │\n"
      "│           │ └──────────┬─BETA                                                │\n"
      "│           │            └─GAMMA                                               │\n"
      "│           │              └────────────DEEP                                   │\n"
      "│           └─DELTA                                                            │\n"
      "│                                                                              │\n"
      "                                                                                \n"
      " <Home> ↑ <PageUp>   <CR>  Change Directory   (C)urrent Directory  (H)ighlight  \n"
      "    ←         →                                                                 \n"
      "  <End>  ↓ <PageDn>   <Esc> Exit Tree          (N)ame Directory     (R)ead Tree \n";
  // Each deeper level is indented by the same horizontal connector width, and │ continues only
  // while a later sibling at that depth follows.
  EXPECT_EQ(shown, golden);
  EXPECT_EQ(selectedAttr, ColourOf(Colour::FileCursor) ^ 0x80);  // the current directory
  EXPECT_EQ(plainAttr, ColourOf(Colour::TreeCharacters));
  EXPECT_EQ(treeWindow.w, 13);  // level count 5 in 78 columns: 15, cut to 13
  EXPECT_EQ(directoryTree.levelCount, 5);
}

// The selection after each key, from the root of:
//   0 \  1 A  2 A1  3 A2  4 B  5 B1  6 C
TEST_F(TreeWindowTest, ShouldMoveTheSelectionByTheRulesOfEachKey) {
  Dirs({"a/a1", "a/a2", "b/b1", "c"});
  // Each key is followed by a capture, so seen holds the selection after every key in order.
  const uint8_t keys[] = {scan::kDown,  scan::kDown, scan::kDown,  // 1, 4, 6
                          scan::kDown,                             // last of its depth: stays
                          scan::kLeft,  scan::kUp,                 // 5, then A2 of A's subtree
                          scan::kUp,    scan::kUp,                 // 2, then the root
                          scan::kRight, scan::kEnd,  scan::kHome, scan::kPgDn, scan::kPgUp};
  for (uint8_t k : keys) {
    m.console.extended(k);
    Note();
  }
  // Escape ends the window once the scripted keys are used up.
  m.console.key(27);
  // A sentinel path shows whether the file list was read again on exit.
  dirTable.currentPath = "unchanged";
  TreeCommand();
  EXPECT_EQ(seen, (std::vector<int>{1, 4, 6, 6, 5, 3, 2, 0, 1, 6, 0, 6, 0}));
  EXPECT_EQ(dirTable.currentPath, "unchanged");  // Escape without a rename reads nothing
  EXPECT_EQ(input.boxDepth, 0);
  EXPECT_FALSE(input.treeListActive);
}

TEST_F(TreeWindowTest, ShouldChangeToTheSelectedDirectoryOnEnterAndToAClickedOne) {
  Dirs({"a", "b/inner"});
  session.config->mouseEnabled = 1;
  input.mousePresent = MouseReset();
  // With the root at screen row 2, entry index 3, INNER, is drawn on row 5.
  m.console.click(10, 5);  // the row of B\INNER
  m.console.key('\r');
  TreeCommand();
  std::string current;
  ::dos::GetCurrentDirectory(0, current);
  EXPECT_EQ(current, "C:\\B\\INNER");
  // Entering the directory also rereads the file list, whose path line appears on row 1.
  EXPECT_EQ(dirTable.currentPath, "C:\\B\\INNER");
  EXPECT_EQ(m.text(1, 1, 11), "C:\\B\\INNER ");  // the path line of the file window
}

TEST_F(TreeWindowTest, ShouldScrollToTheEndOfThreeHundredDirectories) {
  for (int i = 0; i < 300; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "d%03d", i);
    drive.dir(name);
  }
  std::string title, last, first;
  // End jumps to the last entry; the screen is captured before Escape closes the window.
  m.console.extended(scan::kEnd).then([&] {
    title = m.text(1, 4, 26);
    last = m.text(20, 2, 20);
    first = m.text(2, 2, 20);
  });
  m.console.key(27);
  TreeCommand();
  EXPECT_EQ(title, "Tree of 301 Directories");
  // Rows 2 to 20 show the last 19 entries, D281 through D299, with D299 on the bottom row.
  EXPECT_EQ(treeWindow.firstRow, 301 - 18);
  EXPECT_EQ(testing::Utf8(last), "           └─D299  ");
  EXPECT_EQ(testing::Utf8(first), "           ├─D281  ");
}

TEST_F(TreeWindowTest, ShouldKeepEveryConnectorAndNameInsideTheBoxAtAnyDepth) {
  fs::path p = drive.root();
  // A hundred nested directories give a level count far larger than fits in 78 columns.
  for (int i = 0; i < 100; ++i) p /= "level" + std::to_string(i % 10);
  fs::create_directories(p);
  std::string top;
  std::vector<std::string> rows;
  // The top rows are captured on the first wait, before End moves the view down.
  m.console.then([&] { top = testing::Utf8(m.text(3, 2, 9) + m.text(4, 2, 9)); });
  m.console.extended(scan::kEnd).then([&] {
    for (int r = 1; r <= 21; ++r) rows.push_back(m.row(r));
  });
  m.console.key(27);
  TreeCommand();
  EXPECT_EQ(treeWindow.w, 1);
  EXPECT_EQ(treeWindow.k, 1);
  // Single-character connectors, never over the names.
  EXPECT_EQ(top, "└LEVEL0  └LEVEL1");
  ASSERT_EQ(rows.size(), 21u);
  for (int r = 2; r <= 20; ++r) {
    // Every row from 2 to 20 keeps the box's vertical border in columns 1 and 80, so no deep name
    // runs over it.
    EXPECT_EQ(rows[r - 1][0], '\xB3') << r;
    EXPECT_EQ(rows[r - 1][79], '\xB3') << r;
  }
  EXPECT_NE(m.ch(1, 1), 0xDA);  // the box is closed again
}

// Renaming the current directory's parent keeps the user in it, renamed;
// a name already taken fails and leaves the tree as it was.
TEST_F(TreeWindowTest, ShouldRenameADirectoryAndKeepTheUserInsideIt) {
  Dirs({"a/inner", "b"});
  ASSERT_EQ(::dos::ChangeDirectory("C:\\A\\INNER"), 0);
  std::string message;
  m.console.extended(scan::kLeft);  // INNER -> A
  // Renaming A to B fails because B exists, and the space dismisses the message.
  m.console.key('N').type("B\r").then([&] { message = m.text(22, 2, 30); }).key(' ');
  // The second rename succeeds; Escape then leaves the window.
  m.console.key('N').type("NEW\r").key(27);
  dirTable.currentPath = "unchanged";
  TreeCommand();
  // The message is read over 30 columns, so its trailing blanks are part of the expected text.
  EXPECT_EQ(message, "Cannot Rename Directory B    ");
  EXPECT_EQ(directoryTree.names[1], "NEW");
  EXPECT_TRUE(treeState.modified);
  EXPECT_TRUE(fs::is_directory(drive.root() / "NEW" / "inner") ||
              fs::is_directory(drive.root() / "new" / "inner"));
  std::string current;
  ::dos::GetCurrentDirectory(0, current);
  // The current directory follows the rename, from C:\A\INNER to C:\NEW\INNER.
  EXPECT_EQ(current, "C:\\NEW\\INNER");
  EXPECT_EQ(dirTable.currentPath, "C:\\NEW\\INNER");  // read again after the rename
  // INNER keeps index 2 under the renamed parent.
  EXPECT_EQ(TreeIndexOfPath(current), 2);
}

TEST_F(TreeWindowTest, ShouldHighlightByAttributeAndReadTheTreeAgain) {
  Dirs({"a", "b"});
  // The tree is scanned before B is hidden and C made, so only the 'R' key can bring them in.
  ASSERT_TRUE(ScanTree('C'));
  treeState.drive = 'C';
  ::dos::SetAttributes("C:\\B", 0x02);
  drive.dir("c");
  session.config->treeHighlightMask = 0x80;
  std::string flags;
  uint8_t hidden = 0, plain = 0;
  // The screen is captured after the second H.
  m.console.key('R').key('H').key('H').then([&] {
    flags = m.text(24, 20, 62);
    // Row 4 is B, now hidden, and row 3 is A, which is not.
    hidden = m.attr(4, 15);
    plain = m.attr(3, 15);
  });
  m.console.key('N').key('Q').key(27);
  TreeCommand();
  EXPECT_EQ(flags, "No       Yes       No         No        Yes");
  EXPECT_EQ(hidden, ColourOf(Colour::TreeHighlight));
  EXPECT_EQ(plain, ColourOf(Colour::TreeCharacters));
  EXPECT_EQ(session.config->treeHighlightMask, 0);
  // The rescan adds C, giving the root, A, B and C.
  EXPECT_EQ(directoryTree.last, 3);  // C came with the new reading
  EXPECT_TRUE(treeState.modified);
}

TEST_F(TreeWindowTest, ShouldSayWhenTheSelectedDirectoryCannotBeEntered) {
  Dirs({"a"});
  ASSERT_TRUE(ScanTree('C'));
  // The directory is removed after the scan, so the tree still lists it but entering it fails.
  fs::remove(drive.root() / "a");
  std::string message;
  m.console.extended(scan::kDown).key('\r').then([&] { message = m.text(22, 2, 32); });
  TreeCommand();
  EXPECT_EQ(message, "Cannot Switch to this Directory");
  // After the message no box is left open.
  EXPECT_EQ(input.boxDepth, 0);
}

}  // namespace
}  // namespace shell
