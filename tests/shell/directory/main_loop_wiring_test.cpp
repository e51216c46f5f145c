// The directory as the shell's start-up and main loop drive it.
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "shell/app/startup.h"
#include "shell/core/keyboard.h"
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

using testing::ShellRig;

TEST(MainLoopWiring, ShouldListAtStartAndFollowCursorKeysAltFAndSort) {
  ShellRig rig;
  testing::WriteQuietConfig(rig.drive);
  rig.drive.write("b.txt", "bb");
  rig.drive.write("a.txt", "aaaa");
  rig.start();
  ASSERT_EQ(dirTable.entryCount, 3);
  EXPECT_EQ(rig.m.text(3, 2, 15), " A        TXT ");
  EXPECT_EQ(rig.m.attr(3, 2), 0x0F);

  HandleExtendedKey(Key{.code = 80});  // Down
  EXPECT_EQ(CurrentIndex(), 2);
  EXPECT_EQ(rig.m.attr(4, 2), 0x0F);

  // Alt-F reads the directory again: a new file shows, the cursor goes home.
  rig.drive.write("c.txt", "c");
  HandleExtendedKey(Key{.code = 33, .mouse = false});
  EXPECT_EQ(dirTable.entryCount, 4);
  EXPECT_EQ(EntryFileName(3), "C.TXT");
  EXPECT_EQ(CurrentIndex(), 1);

  // Sort by size through the menu letter.
  rig.m.console.type("s");
  Dispatch(true, false, 'S');
  EXPECT_EQ(session.config->sortKey, 'S');
  EXPECT_EQ(EntryFileName(1), "C.TXT");
  EXPECT_TRUE(menu.redraw);

  // Alt-V: the wide window, listed from the top.
  HandleExtendedKey(Key{.code = 47});
  EXPECT_EQ(fileWindow.geometry.type, WindowType::Wide);
  EXPECT_EQ(rig.m.text(3, 2, 25), " C        TXT \xB3       1 ");
}

// F1 lends the one key reader to help; the last key read in there is the
// key the main loop goes on with once help is gone.
TEST(MainLoopWiring, ShouldGoOnWithTheLastKeyHelpRead) {
  enum class InHelp { Down, ClickOnTheThird, OnlyEsc };
  const struct {
    InHelp inHelp;
    int index;  // the file window's cursor afterwards
  } cases[] = {{InHelp::Down, 2}, {InHelp::ClickOnTheThird, 3}, {InHelp::OnlyEsc, 1}};
  for (const auto& c : cases) {
    ShellRig rig;
    testing::WriteQuietConfig(rig.drive);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) rig.drive.write(name, "x");
    rig.m.machine.mouse.setPresent(true);
    hooks.showHelp = [] {
      while (GetKey(false).ch != 27) {
      }
    };
    rig.start();
    ASSERT_EQ(dirTable.entryCount, 4);
    rig.m.console.extended(platform::scan::kF1);
    if (c.inHelp == InHelp::Down) rig.m.console.extended(platform::scan::kDown);
    if (c.inHelp == InHelp::ClickOnTheThird) rig.m.console.click(5, 5).pause(1000);
    rig.m.console.key(27);
    MainLoopStep();
    EXPECT_EQ(CurrentIndex(), c.index) << static_cast<int>(c.inHelp);
  }
}

}  // namespace
}  // namespace shell
