// The shell in a real pseudo-terminal: sign-on, main screen, Quit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

using e2e::TempDir;

// Waits for the prompt first and then for the command bar and the drive path as well, since the
// frame can be drawn before them; only then are the exact cells compared.
void ExpectMainScreen(e2e::Session& s) {
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.waitFor(
      [&] { return s.screen().text(24, 65, 71) == "eXecute" && s.screen().contains("C:\\"); });
  EXPECT_EQ(s.screen().text(2, 1, 16), "╒══ Filename ══╤");
  EXPECT_EQ(s.screen().text(2, 53, 67), "╒═ File System ");
  EXPECT_EQ(s.screen().text(24, 65, 71), "eXecute");
  EXPECT_EQ(s.screen().cell(24, 65).attr(), 0x70);
  EXPECT_EQ(s.screen().text(1, 1, 3), "C:\\");
}

// The lower-case q gets a No and must bring back the Select: prompt on row 23; the upper-case Q
// must ask again, and its Yes ends the program.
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

// Called after the exit: the alternate screen is left, the cursor is shown, mouse reporting is
// off, and the pseudo-terminal is back in canonical mode with echo.
void ExpectTerminalRestored(e2e::Session& s) {
  EXPECT_FALSE(s.screen().altScreen());
  EXPECT_TRUE(s.screen().cursorVisible());
  EXPECT_EQ(s.screen().mouseMode(), 0);
  const termios t = s.modes();
  EXPECT_NE(t.c_lflag & ICANON, 0u);
  EXPECT_NE(t.c_lflag & ECHO, 0u);
}

// The shell started on its own and through the launcher goes through the
// same sign-on, main screen and Quit.
struct Start {
  // Names the test instance and is what PrintTo prints.
  const char* name;
  const char* program;
  bool home;         // the launcher needs a start-up directory for its files
  const char* what;  // what the row checks
};

class ZaptEndToEnd : public ::testing::TestWithParam<Start> {};

// Rows show by name in test lists and failures.
void PrintTo(const Start& row, std::ostream* os) { *os << row.name; }

TEST_P(ZaptEndToEnd, ShouldSignOnShowTheMainScreenAndQuitOnlyOnYes) {
  const Start& start = GetParam();
  SCOPED_TRACE(start.what);
  TempDir drive;
  e2e::Options o{.argv = {e2e::BuildPath(start.program)},
                 .env = {{"ZAPT_DRIVES", "C=" + drive.path.string()}},
                 .cwd = drive.path.string()};
  // Only rows with home set get ZAPT_HOME; the drive map is set for every row.
  if (start.home) o.env.emplace_back("ZAPT_HOME", drive.path.string());
  e2e::Session s(o);
  ASSERT_TRUE(s.waitForText("Version 4.33")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("Press Any Key to Continue..."));
  EXPECT_EQ(s.screen().text(1, 13, 21), "█████████");
  s.type(" ");
  ExpectMainScreen(s);
  QuitNoThenYes(s);
  // The raw wait status: WIFEXITED is false if a signal ended the program.
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ExpectTerminalRestored(s);
}

// The name generator gives instances such as
// Starts/ZaptEndToEnd.ShouldSignOnShowTheMainScreenAndQuitOnlyOnYes/Shell.
INSTANTIATE_TEST_SUITE_P(
    Starts, ZaptEndToEnd,
    ::testing::Values(Start{"Shell", "zapt", false, "the shell started by itself"},
                      Start{"ThroughTheLauncher", "zapt!", true,
                            "the shell started by the launcher, which comes back and ends"}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
