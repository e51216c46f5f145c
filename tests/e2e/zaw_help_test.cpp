#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// The help file the build puts beside the program serves a user whose
// home directory has none: F1, a subject, its next page, and back out.
TEST(ZawHelp, ShouldPageASubjectAndComeBackThroughTheIndex) {
  const TempDir dir;
  Session s(ZawIn(dir.path));
  ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("<Esc> for menus")) << s.screen().dump();
  const std::string before = s.screen().dump();

  s.press("F1");
  ASSERT_TRUE(s.waitForText("Help Sections")) << s.screen().dump();
  // The frame can be on the screen a moment before the subjects inside it.
  EXPECT_TRUE(s.waitForText("Function keys")) << s.screen().dump();
  s.press("Down");
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Zapt! Editor Help System")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("Press <Esc> to leave help system")) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("<PgDn> for next page")) << s.screen().dump();

  s.press("PgDn");
  ASSERT_TRUE(s.waitForText("Cursor movement (continued)")) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("<PgUp> for prior page")) << s.screen().dump();
  EXPECT_EQ(s.screen().find("<PgUp> for prior page").first, 23);

  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] {
    return s.screen().find("Zapt! Editor Help System").first == 0 &&
           s.screen().find("Help Sections").first > 0;
  })) << s.screen().dump();

  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().dump() == before; }))
      << "the screen is as it was:\n"
      << s.screen().dump();

  s.send("\x0b\x11");  // ^K^Q
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
}

}  // namespace
}  // namespace e2e
