#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

// Keys that arrive while a command still works, or just after the one
// before, show on the screen once the keys stop: the status line never lags
// a command behind.
struct LagRow {
  const char* what;
  bool withFile;  // a.txt of 1,002 bytes, shown twice when twoWindows
  bool twoWindows;
  std::string before;    // sent first, and the screen left to settle
  std::string together;  // then sent in one write
  int row, col;          // where the expected text shows
  std::string expected;
};

std::string repeated(const std::string& bytes, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += bytes;
  return out;
}

TEST(ZawEditing, TheStatusLineShowsTheLastKeyOnceTheKeysStop) {
  const LagRow rows[] = {
      {"^V on the start-up window", false, false, "", "\x16", 2, 21, "Overwrite"},
      {"^Q^C then ^Q^R", true, false, "\x11\x03", "\x11\x12", 2, 55, "0%      Line 1     Col 1"},
      {"^Q^C ^Q^R, then ^J^C 6 Enter", true, false, "\x11\x03\x11\x12",
       "\x0a\x03"
       "6\r",
       2, 55, "1%      Line 1     Col 6"},
      {"two windows, ^O^S and twenty Up together", true, true, "",
       "\x0f\x13" + repeated(XtermKey("Up"), 20), 5, 6, "A.TXT"},
      {"unbound ^K z and ^Q g, then r and ^Q^S together", true, false,
       "\x0a\x03"
       "6\r\x0bz\x11g",
       "r\x11\x13", 2, 74, "Col 1"},
  };
  for (const LagRow& r : rows) {
    SCOPED_TRACE(r.what);
    const TempDir dir;
    std::vector<std::string> files;
    if (r.withFile) {
      std::ofstream(dir.path / "a.txt", std::ios::binary) << repeated("abcdefgh\r\n", 100) << "ab";
      files = r.twoWindows ? std::vector<std::string>{"a.txt", "a.txt"}
                           : std::vector<std::string>{"a.txt"};
    }
    Session s(ZawIn(dir.path, files));
    ASSERT_TRUE(s.waitForText(r.withFile ? "A.TXT" : "NONAME")) << s.screen().dump();
    s.settle(200);
    if (!r.before.empty()) {
      s.send(r.before);
      s.settle(200);
    }
    s.send(r.together);
    const int last = r.col + static_cast<int>(r.expected.size()) - 1;
    EXPECT_TRUE(s.waitFor([&] { return s.screen().text(r.row, r.col, last) == r.expected; }))
        << s.screen().dump();
  }
}

}  // namespace
}  // namespace e2e
