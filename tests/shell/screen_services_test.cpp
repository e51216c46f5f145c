/*
 * Checks the low-level screen helpers and the main screen's mouse handling against a test machine.
 * It covers writing, filling, reading, saving and restoring cells, drawing viewer lines that hold
 * control characters, and describing the display adapter. It also checks how clicks on the path
 * line, the file window and the frame lines become keys. The mouse tests start the shell in
 * C:\TOOLS\BIN so that the path line has names to click.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/core/keyboard.h"
#include "shell/core/screen.h"
#include "shell/core/status_windows.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

TEST(ScreenServices, ShouldWriteFillReadSaveAndRestoreCells) {
  ShellRig rig;
  WriteCells("abc", 3, 78, 0x1E);  // cut at the screen's edge
  EXPECT_EQ(rig.m.text(3, 78, 80), "abc");
  // ReadScreenChar takes the column before the row, unlike text() and attr().
  EXPECT_EQ(ReadScreenChar(79, 3), 'b');
  FillAttribute(2, 3, 79, 0x70);
  EXPECT_EQ(rig.m.attr(3, 78), 0x1E);
  EXPECT_EQ(rig.m.attr(3, 80), 0x70);
  ScreenCopy copy;
  // The saved copy undoes the later write in both characters and attributes.
  SaveScreen(copy);
  WriteCells("zzz", 3, 78, 0x07);
  RestoreScreen(copy);
  EXPECT_EQ(rig.m.text(3, 78, 80), "abc");
  EXPECT_EQ(rig.m.attr(3, 79), 0x70);
}

TEST(ScreenServices, ShouldShowControlCharactersOnViewerLines) {
  ShellRig rig;
  WriteViewerLine(4, std::string("a\tb\x1a", 4), {0x1F, 0x1F, 0x1F, 0x1F}, true, 0x1E);
  EXPECT_EQ(rig.m.text(4, 1, 4), "aIbZ");
  EXPECT_EQ(rig.m.attr(4, 1), 0x1F);
  EXPECT_EQ(rig.m.attr(4, 2), 0x1E);
  // With the flag off, the tab is written as it is.
  WriteViewerLine(5, std::string("a\tb", 3), {0x07, 0x07, 0x07}, false, 0x1E);
  EXPECT_EQ(rig.m.ch(5, 2), '\t');
}

TEST(ScreenServices, ShouldNameTheDisplaysAsAVga) {
  ShellRig rig;
  const Displays d = IdentifyDisplays();
  EXPECT_EQ(d.primary.adapter, 5);
  EXPECT_EQ(d.primary.display, 5);
  EXPECT_EQ(d.secondary.adapter, 0);
  EXPECT_EQ(DisplaysListing(d),
            "Active Display System: VGA\r\n  - PS/2 Color Display\r\n\r\n"
            "Second Display System:   None\r\n\r\n\r\n");
}

class MouseOnMainScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(rig.drive.path() / "tools" / "bin");
    WriteQuietConfig(rig.drive);
    dos::ChangeDirectory("C:\\TOOLS\\BIN");
    rig.start();
  }
  // Queues a single or double click and reads one key, which must be marked as coming from the
  // mouse.
  Key Click(int col, int row, bool twice = false) {
    if (twice)
      rig.m.console.doubleClick(col, row);
    else
      rig.m.console.click(col, row);
    const Key k = GetKey(true);
    EXPECT_TRUE(k.mouse);
    return k;
  }
  ShellRig rig;
};

TEST_F(MouseOnMainScreen, ShouldCutThePathLineAtTheClickedName) {
  ASSERT_EQ(rig.m.text(1, 1, 12), "C:\\TOOLS\\BIN");
  // A double click on column 5, inside TOOLS, cuts the path after that name and gives Alt-F.
  Key k = Click(5, 1, true);
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.code, platform::scan::kAltF);
  EXPECT_EQ(input.cutPath, "C:\\TOOLS");
  // A single click inside BIN keeps the whole path and gives Alt-C. A click on column 2 leaves
  // only the root.
  k = Click(11, 1);
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.code, platform::scan::kAltC);
  EXPECT_EQ(input.cutPath, "C:\\TOOLS\\BIN");
  EXPECT_EQ(Click(2, 1).ch, 0);
  EXPECT_EQ(input.cutPath, "C:\\");
}

TEST_F(MouseOnMainScreen, ShouldPickFilesAndPageAtTheFrameLines) {
  Key k = Click(5, 6);
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.code, kPick);
  EXPECT_EQ(k.col, 5);
  EXPECT_EQ(k.row, 6);
  // A single click only picks an entry and queues no key.
  EXPECT_EQ(input.pendingKey, 0);
  // A double click at the main menu runs eXecute on the picked entry.
  EXPECT_EQ(Click(20, 6, true).ch, 0);
  EXPECT_EQ(input.pendingKey, 'X');
  EXPECT_EQ(GetKey(true).ch, 'X');
  k = Click(10, 21);
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.code, platform::scan::kPgDn);
  k = Click(10, 2, true);
  EXPECT_EQ(k.ch, 0);
  EXPECT_EQ(k.code, platform::scan::kHome);
  // Outside the file window and the menu: nothing.
  rig.m.console.click(50, 10).key('k');
  k = GetKey(true);
  EXPECT_EQ(k.ch, 'K');
  EXPECT_FALSE(k.mouse);
}

}  // namespace
}  // namespace shell::testing
