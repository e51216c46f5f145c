#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// The Options pull-down on a real terminal: Esc opens the bar, O the
// pull-down, I toggles the current window's insert mode and the menu stays,
// with the window's status line (the lower window's, clear of the menus)
// already showing the new mode. A click changes nothing; Esc twice leaves.
TEST(ZawMenus, InsertModeFromTheOptionsMenuShowsAtOnceAndEscEscLeaves) {
  const TempDir dir;
  std::ofstream(dir.path / "a.txt") << "first\r\n";
  std::ofstream(dir.path / "b.txt") << "second\r\n";
  Session s(ZawIn(dir.path, {"a.txt", "b.txt"}));
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(14, 6, 10) == "B.TXT"; }))
      << s.screen().dump();
  ASSERT_EQ(s.screen().text(14, 21, 26), "Insert");

  s.press("Esc");
  ASSERT_TRUE(s.waitForText("Options")) << s.screen().dump();
  s.type("o");
  ASSERT_TRUE(s.waitForText("Insert mode")) << s.screen().dump();
  s.type("i");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(14, 21, 29) == "Overwrite"; }))
      << s.screen().dump();
  // The status line may be written a moment before the menus over it.
  EXPECT_TRUE(s.waitFor([&] { return s.screen().contains("Insert mode"); }))
      << "the Options pull-down is still open";
  EXPECT_TRUE(s.waitFor([&] { return !s.screen().cursorVisible(); }))
      << "the cursor is hidden while the menus are open";

  s.settle(150);
  const std::string before = s.screen().dump();
  s.click(30, 3);
  s.click(60, 20);
  s.settle(150);
  EXPECT_EQ(s.screen().dump(), before) << "a click means nothing to the menus";

  // Each Esc on its own: two together are the terminal's Alt-Esc.
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Insert mode"); })) << s.screen().dump();
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Options"); })) << s.screen().dump();
  EXPECT_TRUE(s.waitFor([&] { return s.screen().rowText(3).find("first") == 0; }))
      << "the text under the bar is back: " << s.screen().dump();
  EXPECT_EQ(s.screen().text(14, 21, 29), "Overwrite");
  EXPECT_EQ(s.screen().text(1, 64, 80), "<Esc> for menus  ") << s.screen().dump();
  EXPECT_TRUE(s.waitFor([&] { return s.screen().cursorVisible(); }));
  EXPECT_FALSE(s.exited());
}

// The first argument a wildcard: the File menu's Open item is chosen and
// the file picker lists what the mask matches.
TEST(ZawMenus, AWildcardArgumentOpensTheFilePicker) {
  const TempDir dir;
  std::ofstream(dir.path / "one.txt") << "1\r\n";
  std::ofstream(dir.path / "two.txt") << "2\r\n";
  std::ofstream(dir.path / "other.doc") << "3\r\n";
  Session s(ZawIn(dir.path, {"*.TXT"}));
  ASSERT_TRUE(s.waitFor([&] {
    return s.screen().contains("ONE.TXT") && s.screen().contains("TWO.TXT");
  })) << s.screen().dump();
  EXPECT_FALSE(s.screen().contains("OTHER.DOC"));
}

}  // namespace
}  // namespace e2e
