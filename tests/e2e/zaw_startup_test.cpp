/*
 * Starts the editor with no file and checks the hint on the prompt line, the start-up window's
 * status line on row 2, and the colours of that status line and of the text area.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

TEST(ZawStartup, ShouldShowTheNonameWindowAndTheRestingPromptLine) {
  const TempDir dir;
  {
    Session s(ZawIn(dir.path));
    ASSERT_TRUE(s.waitForText("<Esc> for menus")) << s.screen().dump();
    ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
    // The result is not asserted, so the checks below can name whichever condition failed.
    s.waitFor([&] {
      return s.screen().find("NONAME").first == 2 && s.screen().cell(2, 1).attr() == 0x70 &&
             s.screen().cell(5, 10).attr() == 0x17;
    });
    const Screen& screen = s.screen();
    // The hint ends one column before the right edge of row 1.
    EXPECT_EQ(screen.text(1, 64, 80), "<Esc> for menus  ") << screen.dump();
    EXPECT_EQ(screen.find("NONAME").first, 2) << "the status line of the start-up window";
    EXPECT_EQ(screen.cell(2, 1).attr(), 0x70) << "Window Status colour";
    EXPECT_EQ(screen.cell(5, 10).attr(), 0x17) << "Normal Text colour";
    EXPECT_FALSE(s.exited());
  }
}

}  // namespace
}  // namespace e2e
