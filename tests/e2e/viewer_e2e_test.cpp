// The viewer in a real pseudo-terminal: an LF file and its CR LF twin side
// by side look the same, page together and scan equal to the end, and the
// main screen comes back as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

// What the viewer must leave as it found it: the file window and the
// menu (the clock beside them keeps running, and the hint line describes
// View now that its word is chosen).
std::string Stable(e2e::Screen& screen) {
  std::string s;
  for (int r = 1; r <= 24; ++r) s += screen.text(r, 1, r >= 22 ? 80 : 47) + "\n";
  return s;
}

TEST(ViewerEndToEnd, ShowsAnLfFileBesideItsCrLfTwinAndRestoresTheMainScreen) {
  e2e::TempDir c;
  std::string lf, crlf;
  for (int i = 1; i <= 60; ++i) {
    const std::string line = "line " + std::to_string(i) + "\tend";
    lf += line + "\n";
    crlf += line + "\r\n";
  }
  std::ofstream(c.path / "a.txt", std::ios::binary) << lf;
  std::ofstream(c.path / "b.txt", std::ios::binary) << crlf;
  e2e::Session s({.argv = {e2e::BuildPath("zapt")},
                  .env = {{"ZAPT_DRIVES", "C=" + c.path.string()}},
                  .cwd = c.path.string()});
  ASSERT_TRUE(s.waitForText("Press Any Key to Continue...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();
  const std::string before = Stable(s.screen());

  s.type("v");
  ASSERT_TRUE(s.waitForText("C:\\A.TXT")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("line 23 end")) << s.screen().dump();
  EXPECT_EQ(s.screen().text(3, 1, 20), "line 1  end         ");  // no stray glyph
  s.type("o");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.press("Down");
  s.settle();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("C:\\B.TXT")) << s.screen().dump();
  s.type("l");
  ASSERT_TRUE(s.waitFor([&] {
    return s.screen().text(2, 34, 39) == "Linked" && s.screen().text(14, 34, 39) == "Linked";
  })) << s.screen().dump();
  s.press("Ctrl-PgDn");
  ASSERT_TRUE(s.waitFor([&] {
    return s.screen().text(2, 62, 72) == "Line 60    " &&
           s.screen().text(14, 62, 72) == "Line 60    ";
  })) << s.screen().dump();
  for (int r = 3; r <= 13; ++r) EXPECT_EQ(s.screen().rowText(r), s.screen().rowText(r + 12)) << r;
  s.press("Ctrl-PgUp");
  s.type("s");
  ASSERT_TRUE(s.waitForText("Scan Options:")) << s.screen().dump();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Full Compare - Terminated at End of File")) << s.screen().dump();
  s.type(" ");
  s.press("Esc");
  s.settle();
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return Stable(s.screen()) == before; }))
      << s.screen().dump() << "\nwas\n"
      << before;
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
}

}  // namespace
