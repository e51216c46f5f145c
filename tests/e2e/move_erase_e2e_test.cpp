// Move and Erase in a real pseudo-terminal: three tagged files move to
// another drive with their dates, then a prompted erase answered Y, N, Q
// takes only the first entry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

using e2e::TempDir;

// This test runs the zapt binary with no ZAPT_HOME, so it stops at a sign-on page that needs a key
// before the menu appears.
TEST(MoveEraseEndToEnd, ShouldMoveTaggedFilesAcrossDrivesThenEraseOnlyTheFirstPromptedEntry) {
  TempDir c, d;
  fs::create_directories(d.path / "dest");
  // The date is set 400 days back so that a move which stamped the current time would fail the
  // date check below.
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const char* name : {"a.txt", "b.txt", "c.txt", "p1", "p2", "p3"}) {
    std::ofstream(c.path / name) << "contents of " << name;
    fs::last_write_time(c.path / name, when);
  }
  e2e::Session s({.argv = {e2e::BuildPath("zapt")},
                  .env = {{"ZAPT_DRIVES", "C=" + c.path.string() + ",D=" + d.path.string()}},
                  .cwd = c.path.string()});
  ASSERT_TRUE(s.waitForText("Press Any Key to Continue...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("m");
  ASSERT_TRUE(s.waitForText("(M)ultiple")) << s.screen().dump();
  s.type("m");
  ASSERT_TRUE(s.waitForText("Move Multiple Files:")) << s.screen().dump();
  // Three spaces tag the first three entries, and the checks below expect these to be a.txt, b.txt
  // and c.txt.
  s.type("   ");
  s.settle();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Destination:   Select Drive")) << s.screen().dump();
  s.type("d");
  ASSERT_TRUE(s.waitForText("Directory Name:")) << s.screen().dump();
  s.type("\\DEST");
  s.press("Enter");
  // c.txt is the last of the three files to move, so the test waits until it has arrived, its
  // source is gone and the menu is back.
  ASSERT_TRUE(s.waitFor([&] {
    return fs::exists(d.path / "dest" / "c.txt") && !fs::exists(c.path / "c.txt") &&
           s.screen().contains("Select:");
  })) << s.screen().dump();
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    std::ifstream in(d.path / "dest" / name);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, std::string("contents of ") + name);
    EXPECT_EQ(fs::last_write_time(d.path / "dest" / name), when) << name;
    EXPECT_FALSE(fs::exists(c.path / name)) << name;
  }

  s.type("e");
  ASSERT_TRUE(s.waitForText("(P)rompted files")) << s.screen().dump();
  // After the move, p1, p2 and p3 are the only files left on C: Y erases P1, N keeps P2, and Q
  // stops before P3 is touched.
  s.type("p");
  ASSERT_TRUE(s.waitForText("(Y)es    (N)o    (Q)uit")) << s.screen().dump();
  ASSERT_TRUE(s.screen().contains(" P1 ")) << s.screen().dump();
  s.type("y");
  ASSERT_TRUE(s.waitForText("P2")) << s.screen().dump();
  s.type("n");
  ASSERT_TRUE(s.waitForText(" P3 ")) << s.screen().dump();
  s.type("q");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  EXPECT_FALSE(fs::exists(c.path / "p1"));
  EXPECT_TRUE(fs::exists(c.path / "p2"));
  EXPECT_TRUE(fs::exists(c.path / "p3"));

  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
}

}  // namespace
