#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

Options Probe(std::string term = "xterm-256color") {
  return Options{.argv = {BuildPath("tests/e2e/probe")}, .term = std::move(term)};
}

std::string Last(int ch, int scan) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "LAST %02X %02X", ch, scan);
  return buf;
}

// Each key, sent as the terminal sends it, must arrive as the BIOS pair.
TEST(Probe, ShouldReceiveTerminalKeysAsBiosKeys) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe")) << s.screen().dump();
  const struct {
    const char* key;
    int ch, scan;
  } cases[] = {
      {"Ctrl-Left", 0x00, 0x73}, {"Shift-F3", 0x00, 0x56}, {"Alt-5", 0x00, 0x7C},
      {"Ctrl-PgUp", 0x00, 0x84}, {"Ctrl-S", 0x13, 0x1F},   {"Ctrl-Q", 0x11, 0x10},
      {"Ctrl-C", 0x03, 0x2E},    {"Ctrl-Z", 0x1A, 0x2C},   {"Ctrl-\\", 0x1C, 0x2B},
      {"Esc", 0x1B, 0x01},
  };
  for (const auto& c : cases) {
    s.press(c.key);
    EXPECT_TRUE(s.waitForText(Last(c.ch, c.scan), 3000)) << c.key << "\n" << s.screen().dump();
    s.press("Enter");  // a different key between two equal ones
    ASSERT_TRUE(s.waitForText(Last(0x0D, 0x1C), 3000)) << s.screen().dump();
  }
  EXPECT_FALSE(s.exited()) << "Ctrl-C, Ctrl-Z or Ctrl-\\ ended the program";
}

TEST(Probe, ShouldCountADoubleClick) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  s.doubleClick(10, 5);
  EXPECT_TRUE(s.waitForText("MOUSE b0 n=2 at 10,5")) << s.screen().dump();
}

TEST(Probe, ShouldRestoreTheTerminalOnSigterm) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  EXPECT_TRUE(s.screen().altScreen());
  const termios raw = s.modes();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_iflag & IXON, 0u);
  EXPECT_NE(s.screen().mouseMode(), 0);

  s.signal(SIGTERM);
  const int status = s.waitExit();
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  const termios after = s.modes();
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
  EXPECT_NE(after.c_iflag & ICRNL, 0u);
  EXPECT_FALSE(s.screen().altScreen());
  EXPECT_EQ(s.screen().mouseMode(), 0);
  EXPECT_TRUE(s.screen().cursorVisible());
}

TEST(Probe, ShouldRestoreTheTerminalWhenItEndsNormally) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  s.type("Q");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(s.modes().c_lflag & ECHO, 0u);
  EXPECT_FALSE(s.screen().altScreen());
}

TEST(Probe, ShouldHandTheTerminalToAChildAndRepaintAfter) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  s.type("S");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().altScreen() && (s.modes().c_lflag & ECHO); }))
      << "the terminal as the user had it, for the child";
  EXPECT_EQ(s.screen().mouseMode(), 0);
  s.press("Enter");  // the child's line: it ends
  ASSERT_TRUE(s.waitFor([&] { return s.screen().altScreen() && s.screen().contains("ZAPT probe"); }))
      << s.screen().dump();
  EXPECT_TRUE(s.waitFor([&] { return (s.modes().c_lflag & ECHO) == 0; }));
  s.type("B");
  EXPECT_TRUE(s.waitFor([&] { return s.screen().bells() == 1; }));
}

TEST(Probe, ShouldRestoreTheTerminalAfterACrash) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  s.signal(SIGSEGV);
  const int status = s.waitExit();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_NE(s.modes().c_lflag & ECHO, 0u);
  EXPECT_FALSE(s.screen().altScreen());
}

TEST(Probe, ShouldShowANoticeWhileTheTerminalIsTooSmallAndRepaintAfter) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  s.resize(20, 60);
  EXPECT_TRUE(s.waitForText("enlarge the terminal to 80 x 25")) << s.screen().dump();
  s.resize(30, 100);
  EXPECT_TRUE(s.waitForText("ZAPT probe")) << s.screen().dump();
  EXPECT_FALSE(s.screen().contains("enlarge"));
  EXPECT_EQ(s.screen().cell(1, 1).attr(), 0x1F);
}

// tmux re-encodes keys for its own TERM (screen): Home as CSI 1~ and so on.
TEST(Probe, ShouldReceiveKeysThroughTmux) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  const std::string socket = "zapt-e2e-" + std::to_string(getpid());
  struct Server {
    std::string socket;
    ~Server() { std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str()); }
  } server{socket};
  Session s({.argv = {"tmux", "-L", socket, "-f", "/dev/null", "new-session",
                      BuildPath("tests/e2e/probe")},
             .rows = 26});
  ASSERT_TRUE(s.waitForText("ZAPT probe")) << s.screen().dump();
  const struct {
    const char* key;
    int ch, scan;
  } cases[] = {{"Ctrl-Left", 0x00, 0x73}, {"Shift-F3", 0x00, 0x56}, {"Alt-5", 0x00, 0x7C},
               {"Ctrl-PgUp", 0x00, 0x84}, {"Home", 0x00, 0x47},    {"End", 0x00, 0x4F},
               {"Ctrl-S", 0x13, 0x1F},    {"Esc", 0x1B, 0x01}};
  for (const auto& c : cases) {
    s.press(c.key);
    EXPECT_TRUE(s.waitForText(Last(c.ch, c.scan), 3000)) << c.key << "\n" << s.screen().dump();
    s.press("Enter");
    ASSERT_TRUE(s.waitForText(Last(0x0D, 0x1C), 3000)) << s.screen().dump();
  }
  s.doubleClick(10, 5);
  EXPECT_TRUE(s.waitForText("MOUSE b0 n=2 at 10,5")) << s.screen().dump();
}

TEST(Probe, ShouldReadTheLinuxConsolesKeyForms) {
  Session s(Probe("linux"));
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  const struct {
    const char* key;
    int ch, scan;
  } cases[] = {{"F1", 0x00, 0x3B}, {"F5", 0x00, 0x3F}, {"Home", 0x00, 0x47}, {"End", 0x00, 0x4F}};
  for (const auto& c : cases) {
    s.send(LinuxKey(c.key));
    EXPECT_TRUE(s.waitForText(Last(c.ch, c.scan), 3000)) << c.key << "\n" << s.screen().dump();
  }
}

}  // namespace
}  // namespace e2e
