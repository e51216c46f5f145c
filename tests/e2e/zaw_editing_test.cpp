#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The status line's line and column numbers as "line,col".
std::string status(Session& s) {
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.text(2, 63, 66), "Line");
  EXPECT_EQ(screen.text(2, 74, 76), "Col");
  return trimmed(screen.text(2, 68, 72)) + "," + trimmed(screen.text(2, 78, 80));
}

TEST(ZawEditing, ShouldTypeMoveAndDeleteLinesWithTheStatusLineFollowing) {
  const TempDir dir;
  {
    Session s(ZawIn(dir.path));
    ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
    s.settle(200);
    // The start-up's own keys for the file prompt must not reach the text.
    ASSERT_EQ(status(s), "1,1") << s.screen().dump();
    s.type("hello world\r");
    s.type("second line\r");
    s.type("third one");
    // A loaded machine may take a while over the keys: wait for the status
    // line to arrive where it must, rather than for a fixed time.
    ASSERT_TRUE(s.waitForText("third one")) << s.screen().dump();
    EXPECT_TRUE(s.waitFor([&] { return status(s) == "3,10"; })) << s.screen().dump();

    s.press("Ctrl-E");  // up a line
    s.press("Ctrl-A");  // word left: the start of "line"
    s.press("Up");
    EXPECT_TRUE(s.waitFor([&] { return status(s) == "1,8"; })) << s.screen().dump();

    s.press("Ctrl-Y");  // delete the line
    s.press("Ctrl-F");  // word right: the start of "line"
    s.press("Down");
    EXPECT_TRUE(s.waitFor([&] { return status(s) == "2,8"; })) << s.screen().dump();
    s.waitFor([&] { return trimmed(s.screen().rowText(5)).empty(); });
    const Screen& screen = s.screen();
    EXPECT_EQ(trimmed(screen.rowText(3)), "second line") << screen.dump();
    EXPECT_EQ(trimmed(screen.rowText(4)), "third one") << screen.dump();
    EXPECT_EQ(trimmed(screen.rowText(5)), "") << screen.dump();
    EXPECT_EQ(status(s), "2,8") << screen.dump();
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorCol(), 8);
  }
}

}  // namespace
}  // namespace e2e
