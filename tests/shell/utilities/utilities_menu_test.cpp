// The Utilities submenu: drawn and dispatched by the core's menu from its
// table, entered with U and left with Q or Escape.
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

// Attribute bytes read back from the screen: kNormal for a menu item drawn plainly, kCursor for
// the item under the menu cursor.
constexpr uint8_t kNormal = 0x0F, kCursor = 0x70;

// Each test begins inside the submenu. SetUp presses U at the main menu and runs one loop step, so
// menu.level is already 2 when a test body starts.
class UtilitiesMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteQuietConfig(rig.drive);
    rig.start();
    rig.m.console.key('U');
    MainLoopStep();
  }
  // The hint row is row 25, columns 2 to 79, where the menu writes the description of the
  // highlighted item.
  std::string Hint() { return rig.m.text(25, 2, 79); }
  ShellRig rig;
};

// The cursor starts on item 12, eXecute. On row 24 that is column 53 (20 blanks, then Point 21-25,
// Quit 27-30, Switches 32-39, Time 41-44, Volume 46-51, eXecute 53). Column 21 of row 23 is
// Attributes, the first item, which stays plain.
TEST_F(UtilitiesMenu, ShouldDrawTheTwelveItemsAndStartOnExecute) {
  EXPECT_EQ(menu.level, 2);
  EXPECT_EQ(menu.cursor, 12);
  EXPECT_EQ(rig.m.row(23),
            " Utilities SubMenu: Attributes Compare Date Equipment Format Makedirectory      ");
  EXPECT_EQ(rig.m.row(24),
            "                    Point Quit Switches Time Volume eXecute                     ");
  EXPECT_EQ(Hint(),
            "Enter Capital Letter of Desired Menu Item or Use <Tab> or Shift <Tab> and <CR>");
  EXPECT_EQ(rig.m.attr(24, 53), kCursor);
  EXPECT_EQ(rig.m.attr(23, 21), kNormal);
}

// Tab wraps from 12 to 1, which highlights Attributes and shows its hint. Two Shift-Tabs then step
// 1 → 12 → 11, which is Volume at row 24 column 46. Only that cell keeps the cursor colour, so the
// previous highlights must have been cleared.
TEST_F(UtilitiesMenu, ShouldMoveWithTabAndShiftTabWrappingAtTwelve) {
  rig.m.console.key('\t');
  MainLoopStep();
  EXPECT_EQ(menu.cursor, 1);
  EXPECT_EQ(rig.m.attr(23, 21), kCursor);
  EXPECT_EQ(Hint().substr(0, 64),
            "Change Attributes of the File such as Read Only, Archive, Hidden");
  rig.m.console.extended(platform::scan::kShiftTab).extended(platform::scan::kShiftTab);
  MainLoopStep();
  MainLoopStep();
  EXPECT_EQ(menu.cursor, 11);
  EXPECT_EQ(rig.m.attr(24, 46), kCursor);
  EXPECT_EQ(rig.m.attr(23, 21), kNormal);
  EXPECT_EQ(rig.m.attr(24, 53), kNormal);
}

// The loop runs once for q and once for Escape (27). Each key must leave the submenu at level 1,
// with the main menu's cursor on 19, and must not leave Q as the command key, so the shell keeps
// running. The closing U re-enters the submenu for the next key, and the ASSERT stops the loop if
// it does not.
TEST_F(UtilitiesMenu, ShouldGoBackToTheMainMenuWithQOrEscapeWithoutEndingTheShell) {
  for (uint8_t key : {uint8_t('q'), uint8_t(27)}) {
    SCOPED_TRACE(int(key));
    rig.m.console.key(key);
    MainLoopStep();
    EXPECT_EQ(menu.level, 1);
    EXPECT_NE(menu.commandKey, 'Q');
    EXPECT_NE(menu.commandKey, 'q');
    EXPECT_EQ(menu.cursor, 19);
    EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
    EXPECT_EQ(rig.m.attr(24, 65), kCursor);
    rig.m.console.key('U');
    MainLoopStep();
    ASSERT_EQ(menu.level, 2);
  }
}

// The screen after the submenu's keys and a display switch is what a
// complete redraw of it draws.
TEST_F(UtilitiesMenu, ShouldLookAsACompleteRedrawAfterItsKeys) {
  // The four queued keys are used one per MainLoopStep, so all four loop steps are needed before
  // comparing.
  rig.m.console.key('\t')
      .extended(platform::scan::kShiftTab)
      .extended(platform::scan::kAltW)
      .extended(platform::scan::kAltW);
  for (int i = 0; i < 4; ++i) MainLoopStep();
  EXPECT_EQ(rig.m.text(23, 1, 19), " Utilities SubMenu:");
  // Rows 1 to 25 are taken before and after a full RebuildScreen and RedrawMenu. If both are
  // equal, the step-by-step drawing left nothing that a complete redraw would draw differently.
  std::string shown;
  for (int r = 1; r <= 25; ++r) shown += Row(rig.m, r) + "\n";
  RebuildScreen();
  RedrawMenu();
  std::string redrawn;
  for (int r = 1; r <= 25; ++r) redrawn += Row(rig.m, r) + "\n";
  EXPECT_EQ(shown, redrawn);
  EXPECT_EQ(menu.level, 2);
}

TEST_F(UtilitiesMenu, ShouldRunTheHighlightedItemOnEnter) {
  // Tab to Quit (the eighth item), then Enter.
  for (int i = 0; i < 8; ++i) rig.m.console.key('\t');
  for (int i = 0; i < 8; ++i) MainLoopStep();
  // Eight Tabs from item 12 land on 1, 2, ... 8, which is Quit. Enter on it must do what Q does.
  ASSERT_EQ(menu.cursor, 8);
  rig.m.console.key(13);
  MainLoopStep();
  EXPECT_EQ(menu.level, 1);
  EXPECT_EQ(rig.m.text(23, 2, 8), "Select:");
}

}  // namespace
}  // namespace shell::testing
