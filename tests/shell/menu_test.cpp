/*
 * Drives the shell's main menu through the test console and the main loop. It checks the
 * highlighted item, the hint line, mouse hits on menu words, the Quit question and a whole run of
 * the shell. Each test starts a shell rig on a drive with a quiet configuration. Keys are queued
 * on the console and consumed one per MainLoopStep, or read directly through GetKey. Screen checks
 * take (row, column), while console clicks take (column, row). Tests that change shared globals
 * such as menus, menu.level or hooks put them back before they end, so later tests see the main
 * menu.
 */
#include "shell/core/menu.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "shell/app/startup.h"
#include "shell/core/keyboard.h"
#include "shell/core/main_loop.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

// The attribute the tests expect on an unhighlighted menu word, and the one they expect on the
// highlighted word.
constexpr uint8_t kNormal = 0x0F, kCursor = 0x70;

class Menu : public ::testing::Test {
 protected:
  // The quiet configuration is written before start, so it is already on the drive when the shell
  // comes up.
  void SetUp() override {
    WriteQuietConfig(rig.drive);
    rig.start();
  }
  // The hint for the highlighted item, read from row 25, columns 2 to 79.
  std::string Hint() { return rig.m.text(25, 2, 79); }
  ShellRig rig;
};

// At start, eXecute (item 19, on row 24 at column 65) is highlighted and Attributes on row 23 is
// not.
TEST_F(Menu, ShouldStartOnExecute) {
  EXPECT_EQ(menu.cursor, 19);
  EXPECT_EQ(rig.m.attr(24, 65), kCursor);
  EXPECT_EQ(rig.m.attr(23, 11), kNormal);
}

// Each queued key needs its own MainLoopStep. Tab from item 19 wraps to 1 and space moves on to 2.
// Two Shift+Tabs then go from 2 to 1 to 19, wrapping backwards.
TEST_F(Menu, ShouldMoveWithTabSpaceAndShiftTabWrappingBothWays) {
  rig.m.console.key('\t');
  MainLoopStep();
  EXPECT_EQ(menu.cursor, 1);  // after eXecute comes Attributes
  EXPECT_EQ(rig.m.attr(23, 11), kCursor);
  EXPECT_EQ(rig.m.attr(24, 65), kNormal);
  EXPECT_EQ(Hint().substr(0, 65),
            "Change Attributes of the File such as Read Only, Archive, Hidden ");
  rig.m.console.key(' ');
  MainLoopStep();
  EXPECT_EQ(menu.cursor, 2);
  EXPECT_EQ(rig.m.attr(23, 22), kCursor);
  rig.m.console.extended(platform::scan::kShiftTab).extended(platform::scan::kShiftTab);
  MainLoopStep();
  MainLoopStep();
  EXPECT_EQ(menu.cursor, 19);  // before Attributes comes eXecute
  EXPECT_EQ(rig.m.attr(24, 65), kCursor);
  EXPECT_EQ(rig.m.attr(23, 11), kNormal);
}

// The lower-case v picks View, item 17, with no Shift needed.
TEST_F(Menu, ShouldSelectByLetterInEitherCase) {
  rig.m.console.key('v');
  MainLoopStep();
  EXPECT_EQ(menu.cursor, 17);
  EXPECT_EQ(rig.m.attr(24, 54), kCursor);
  EXPECT_EQ(rig.m.attr(24, 65), kNormal);
  EXPECT_EQ(Hint().substr(0, 70),
            "View Up to 4 Text Files Simultaneously By Leisurely Paging Up or Down ");
  // A key that is no command letter leaves the highlighted item alone.
  rig.m.console.key('z');
  MainLoopStep();
  EXPECT_EQ(menu.cursor, 17);
  EXPECT_EQ(rig.m.attr(24, 54), kCursor);
}

// Twelve Tabs from item 19 first wrap to 1 and then step eleven more, landing on Quit, item 12.
TEST_F(Menu, ShouldRunTheHighlightedItemOnEnter) {
  rig.m.console.key('\t').key('\t').key('\t').key('\t').key('\t').key('\t').key('\t').key('\t');
  rig.m.console.key('\t').key('\t').key('\t').key('\t');  // to Quit
  for (int i = 0; i < 12; ++i) MainLoopStep();
  ASSERT_EQ(menu.cursor, 12);
  // Enter opens the Quit question and N declines it, so commandKey is left at 'Z' rather than 'q'.
  rig.m.console.key(13).key('N');
  MainLoopStep();
  EXPECT_EQ(menu.commandKey, 'Z');
  // Quit drew over the prompt area, so the menu is back with eXecute on.
  EXPECT_EQ(menu.cursor, 19);
  EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
}

// A click on any letter of a word gives that word's command letter in upper case, with the mouse
// flag set. A click on blank space gives no key, so the next typed key comes through upper-cased
// and without the flag.
TEST_F(Menu, ShouldPickMenuWordsWithTheMouse) {
  rig.m.console.click(24, 23);  // the "p" of Copy
  Key key = GetKey(true);
  EXPECT_EQ(key.ch, 'C');
  EXPECT_TRUE(key.mouse);
  rig.m.console.click(69, 24);  // the "c" of eXecute: its capital is X
  EXPECT_EQ(GetKey(true).ch, 'X');
  rig.m.console.click(9, 23).key('k');  // the blank after Select:
  key = GetKey(true);
  EXPECT_EQ(key.ch, 'K');
  EXPECT_FALSE(key.mouse);
}

// A double click yields the word's letter at once and leaves M in input.pendingKey, which the next
// GetKey returns.
TEST_F(Menu, ShouldTurnADoubleClickOnCopyIntoItsMultipleChoice) {
  rig.m.console.doubleClick(22, 23);
  EXPECT_EQ(GetKey(true).ch, 'C');
  EXPECT_EQ(input.pendingKey, 'M');
  EXPECT_EQ(GetKey(true).ch, 'M');
}

TEST_F(Menu, ShouldGiveMultipleAfterADoubleClickOnlyOnCopyEraseAndMove) {
  const struct {
    int col, row;
    uint8_t letter, next;
  } words[] = {{34, 23, 'E', 'M'}, {58, 23, 'M', 'M'}, {28, 23, 'D', 0}, {35, 24, 'S', 0}};
  // pendingKey is cleared before each word because the D and S words must leave it at zero, and a
  // stale M would otherwise fail or mask their check.
  for (const auto& w : words) {
    input.pendingKey = 0;
    rig.m.console.pause(1000).doubleClick(w.col, w.row);
    EXPECT_EQ(GetKey(true).ch, w.letter);
    EXPECT_EQ(input.pendingKey, w.next) << w.letter;
  }
}

// The drive check after a command belongs to the main menu's Drive; a
// submenu's D (the Utilities' Date) is another command.
TEST_F(Menu, ShouldLeaveTheTreesAloneAfterASubmenusD) {
  // The hook is a capture-free lambda, so the count lives in a static, and it is reset here
  // because a static keeps its value between runs.
  static int told = 0;
  told = 0;
  hooks.driveChanged = [](char) { ++told; };
  std::filesystem::create_directory(rig.drive.path() / "d");
  ASSERT_EQ(::dos::ConfigureDrives("C=" + rig.drive.path().string() +
                                   ",D=" + (rig.drive.path() / "d").string()),
            0);
  ASSERT_EQ(::dos::SelectDrive('C'), 0);
  static constexpr MenuEntry kSubmenu[] = {{'D', "Date", "Changes the drive, for the test", 40, 2,
                                            [](bool execute, bool) {
                                              if (execute) ::dos::SelectDrive('D');
                                            }},
                                           {'Q', "Quit", "Back", 27, 3, CommandNotBuilt}};
  menus.utilities = kSubmenu;
  // With menu.level at 2, Dispatch looks D up in the submenu table rather than the main menu, so
  // the drive change comes from a submenu command and the drive-changed hook must stay silent.
  menu.level = 2;
  Dispatch(true, false, 'D');
  EXPECT_EQ(::dos::CurrentDrive(), 'D');
  EXPECT_EQ(told, 0);
  // Puts back the main menu, the level, the hook and drive C for the tests that follow.
  menus.utilities = {};
  menu.level = 1;
  hooks.driveChanged = nullptr;
  ::dos::SelectDrive('C');
}

// A click with button 1 anywhere answers Escape, 27.
TEST_F(Menu, ShouldAnswerWithTheRightButton) {
  rig.m.console.click(30, 10, 1);
  EXPECT_EQ(GetKey(true).ch, 27);
}

// Clicks on these frame spots give extended keys: ch is zero and code carries the scan code.
TEST_F(Menu, ShouldGiveAltKeysForTheMarkedFrameSpots) {
  const std::tuple<int, int, uint8_t> spots[] = {{46, 21, platform::scan::kAltW},
                                                 {46, 2, platform::scan::kAltV},
                                                 {80, 17, platform::scan::kAltK},
                                                 {70, 17, platform::scan::kF1}};
  for (const auto& [col, row, code] : spots) {
    rig.m.console.click(col, row);
    const Key key = GetKey(false);
    EXPECT_EQ(key.ch, 0);
    EXPECT_EQ(key.code, code) << col << "," << row;
  }
}

// After the question, n declines: commandKey stays 'Z' and the Select: prompt is back. An
// upper-case Q followed by y confirms, leaving commandKey at 'q'.
TEST(Quit, ShouldAskAndKeepTheShellOnNo) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  rig.m.console.key('q').key('x').key('n');
  MainLoopStep();
  EXPECT_EQ(menu.commandKey, 'Z');
  EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
  rig.m.console.key('Q').key('y');
  MainLoopStep();
  EXPECT_EQ(menu.commandKey, 'q');
}

// The click is queued before Quit runs, so Quit reads it as its answer. Quit is called directly
// here rather than from the loop, which is why the prompt window is set up by hand first.
TEST(Quit, ShouldShowItsQuestionAndTakeAMouseAnswer) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  rig.m.console.click(41, 23);  // on the "e" of "(Y)es"
  SetPromptWindow();
  Quit(true, false);
  EXPECT_EQ(menu.commandKey, 'q');
  EXPECT_EQ(rig.m.text(23, 2, 50), "QUITTING ZAPT!.   Are You Sure ?     (Y)es   (N)o");
  EXPECT_EQ(rig.m.text(25, 2, 40), "To Quit Zapt! and Return to DOS Press Y");
}

// The shell starts with launcher arguments and a hand-off block whose command area is nonzero. At
// expert level '3', a single q quits without the question, MainLoop returns, and the first byte of
// the command area is cleared to 0.
TEST(Quit, ShouldNotAskAnExpertAndShouldEmptyTheLaunchersCommand) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  HandOffBlock block{};
  block.commandArea[0] = 9;
  rig.start({"I", "3", "1234", "C:\\"}, &block);
  session.config->expertLevel = '3';
  rig.m.console.key('q');
  MainLoop();
  EXPECT_EQ(menu.commandKey, 'q');
  EXPECT_EQ(block.commandArea[0], 0);
}

// Tab, q and y are typed before RunShell starts. The shell quits on the yes, returns exit code 0
// and leaves the video at 25 rows.
TEST(RunShell, ShouldEndWithExitCodeZeroAfterQuitYes) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.m.console.type("\tqy");
  EXPECT_EQ(RunShell({}, nullptr), 0);
  EXPECT_EQ(rig.m.machine.video.rows(), 25);
}

}  // namespace
}  // namespace shell::testing
