// The directory as the shell's start-up and main loop drive it.
#include <gtest/gtest.h>

#include "shell/app/startup.h"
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

}  // namespace
}  // namespace shell
