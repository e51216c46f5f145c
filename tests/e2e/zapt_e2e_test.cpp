// The shell in a real pseudo-terminal: sign-on, main screen, Quit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"

namespace {

using e2e::TempDir;

void ExpectMainScreen(e2e::Session& s) {
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();
  EXPECT_EQ(s.screen().text(2, 1, 16), "╒══ Filename ══╤");
  EXPECT_EQ(s.screen().text(2, 53, 67), "╒═ File System ");
  EXPECT_EQ(s.screen().text(24, 65, 71), "eXecute");
  EXPECT_EQ(s.screen().cell(24, 65).attr(), 0x70);
  EXPECT_EQ(s.screen().text(1, 1, 3), "C:\\");
}

void QuitNoThenYes(e2e::Session& s) {
  s.type("q");
  ASSERT_TRUE(s.waitForText("QUITTING ZAPT!.   Are You Sure ?")) << s.screen().dump();
  s.type("n");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(23, 2, 8) == "Select:"; }))
      << s.screen().dump();
  s.type("Q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
}

void ExpectTerminalRestored(e2e::Session& s) {
  EXPECT_FALSE(s.screen().altScreen());
  EXPECT_TRUE(s.screen().cursorVisible());
  EXPECT_EQ(s.screen().mouseMode(), 0);
  const termios t = s.modes();
  EXPECT_NE(t.c_lflag & ICANON, 0u);
  EXPECT_NE(t.c_lflag & ECHO, 0u);
}

TEST(ZaptEndToEnd, ShouldSignOnShowTheMainScreenAndQuitOnlyOnYes) {
  TempDir drive;
  e2e::Session s({.argv = {e2e::BuildPath("zapt")},
                  .env = {{"ZAPT_DRIVES", "C=" + drive.path.string()}},
                  .cwd = drive.path.string()});
  ASSERT_TRUE(s.waitForText("Version 4.33")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("Press Any Key to Continue..."));
  EXPECT_EQ(s.screen().text(1, 13, 21), "█████████");
  s.type(" ");
  ExpectMainScreen(s);
  QuitNoThenYes(s);
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectTerminalRestored(s);
}

TEST(ZaptEndToEnd, ShouldDoTheSameThroughTheLauncher) {
  TempDir drive;
  e2e::Session s(
      {.argv = {e2e::BuildPath("zapt!")},
       .env = {{"ZAPT_DRIVES", "C=" + drive.path.string()}, {"ZAPT_HOME", drive.path.string()}},
       .cwd = drive.path.string()});
  ASSERT_TRUE(s.waitForText("Version 4.33")) << s.screen().dump();
  s.type(" ");
  ExpectMainScreen(s);
  QuitNoThenYes(s);
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectTerminalRestored(s);
}

}  // namespace
