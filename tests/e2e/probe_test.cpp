/*
 * Runs the built probe program in a pseudo-terminal and checks what the terminal backend makes of
 * real terminal input and of every way the program can end. One parameterised suite sends keys in
 * xterm, tmux and Linux-console encodings and reads each result off the probe's LAST line. A
 * second suite ends the probe by Q, SIGTERM or SIGSEGV and checks the terminal modes and screen
 * state afterwards. Standalone tests cover a double click, handing the terminal to a child with S,
 * and the notice shown while the terminal is too small. Each test starts its own Session, so no
 * probe state is shared between tests.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// The default TERM makes the probe's backend expect xterm sequences. Rows that need another
// terminal pass their own TERM.
Options Probe(std::string term = "xterm-256color") {
  return Options{.argv = {BuildPath("tests/e2e/probe")}, .term = std::move(term)};
}

// Formats the prefix of the probe's LAST line with two uppercase hex bytes, so Last(0x0D, 0x1C)
// gives "LAST 0D 1C". The shift flags are left out, so the match does not depend on modifier
// state.
std::string Last(int ch, int scan) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "LAST %02X %02X", ch, scan);
  return buf;
}

// One key, named as the encoder takes it, with the BIOS character and scan code it must produce.
struct KeyCase {
  const char* key;
  int ch, scan;
};

// Each key, sent as the terminal sends it, must arrive as the BIOS pair;
// Enter between two keys tells two equal pairs apart.
void ExpectBiosKeys(Session& s, std::string (*encode)(std::string_view),
                    const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    s.send(encode(c.key));
    // EXPECT lets a wrong key be reported while the remaining cases still run.
    EXPECT_TRUE(s.waitForText(Last(c.ch, c.scan), 3000)) << c.key << "\n" << s.screen().dump();
    s.send(encode("Enter"));
    // ASSERT stops the row if Enter itself fails, because the next key's check would then rest on
    // a stale LAST line.
    ASSERT_TRUE(s.waitForText(Last(0x0D, 0x1C), 3000)) << s.screen().dump();
  }
}

// One row per way a terminal sends keys.
struct KeyForms {
  // It becomes the test's name through the instantiation lambda, so it must stay a valid gtest
  // name.
  const char* name;
  const char* what;  // what the row checks
  std::string term;
  // When true, the probe runs inside a tmux session, so the keys reach it after tmux has
  // re-encoded them.
  bool throughTmux;
  // Turns a key name into the bytes the terminal would send for it.
  std::string (*encode)(std::string_view);
  std::vector<KeyCase> cases;
};

class ProbeKeys : public ::testing::TestWithParam<KeyForms> {};

// Rows show by name in test lists and failures.
void PrintTo(const KeyForms& row, std::ostream* os) { *os << row.name; }

TEST_P(ProbeKeys, ShouldArriveAsBiosKeys) {
  const KeyForms& forms = GetParam();
  SCOPED_TRACE(forms.what);
  Options o = Probe(forms.term);
  std::string socket;
  if (forms.throughTmux) {
    // Without a tmux binary the row is skipped, not failed.
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
    // A socket named after this process's pid gives the test a private tmux server. Loading "-f
    // /dev/null" keeps the user's tmux configuration out.
    socket = "zapt-e2e-" + std::to_string(getpid());
    // 26 rows leave 25 for the probe once tmux takes a row for its status line. That meets the 80
    // x 25 minimum checked by the resize test.
    o = {.argv = {"tmux", "-L", socket, "-f", "/dev/null", "new-session",
                  BuildPath("tests/e2e/probe")},
         .rows = 26};
  }
  // The destructor kills the private tmux server even when an ASSERT returns early. It runs after
  // Session's, since locals are destroyed in reverse order. An empty socket, as in the rows
  // without tmux, does nothing.
  struct Server {
    std::string socket;
    ~Server() {
      if (!socket.empty()) std::system(("tmux -L " + socket + " kill-server 2>/dev/null").c_str());
    }
  } server{socket};
  Session s(o);
  ASSERT_TRUE(s.waitForText("ZAPT probe")) << s.screen().dump();
  ExpectBiosKeys(s, forms.encode, forms.cases);
  // With ISIG off these keys arrive as bytes. A probe still running shows no signal ended it.
  EXPECT_FALSE(s.exited()) << "Ctrl-C, Ctrl-Z or Ctrl-\\ ended the program";
  if (forms.throughTmux) {
    // The probe reports mouse positions as pixel/8 + 1, so cell 10,5 must read back as "at 10,5".
    // The count n=2 is the two presses of button 0.
    s.doubleClick(10, 5);
    EXPECT_TRUE(s.waitForText("MOUSE b0 n=2 at 10,5")) << s.screen().dump();
  }
}

// The lambda names each instance after its row, for example ProbeKeys/Terminals.Xterm.
INSTANTIATE_TEST_SUITE_P(
    Terminals, ProbeKeys,
    ::testing::Values(
        KeyForms{"Xterm",
                 "xterm's modifier forms; Ctrl-C, Ctrl-Z and Ctrl-\\ are keys, not signals",
                 "xterm-256color",
                 false,
                 XtermKey,
                 {{"Ctrl-Left", 0x00, 0x73},
                  {"Shift-F3", 0x00, 0x56},
                  {"Alt-5", 0x00, 0x7C},
                  {"Ctrl-PgUp", 0x00, 0x84},
                  {"Ctrl-S", 0x13, 0x1F},
                  {"Ctrl-Q", 0x11, 0x10},
                  {"Ctrl-C", 0x03, 0x2E},
                  {"Ctrl-Z", 0x1A, 0x2C},
                  {"Ctrl-\\", 0x1C, 0x2B},
                  {"Esc", 0x1B, 0x01}}},
        // tmux re-encodes keys for its own TERM (screen): Home as CSI 1~
        // and so on.
        KeyForms{"Tmux",
                 "keys and a double click re-encoded by tmux",
                 "xterm-256color",
                 true,
                 XtermKey,
                 {{"Ctrl-Left", 0x00, 0x73},
                  {"Shift-F3", 0x00, 0x56},
                  {"Alt-5", 0x00, 0x7C},
                  {"Ctrl-PgUp", 0x00, 0x84},
                  {"Home", 0x00, 0x47},
                  {"End", 0x00, 0x4F},
                  {"Ctrl-S", 0x13, 0x1F},
                  {"Esc", 0x1B, 0x01}}},
        KeyForms{
            "LinuxConsole",
            "the Linux console's own function and editing key forms",
            "linux",
            false,
            LinuxKey,
            {{"F1", 0x00, 0x3B}, {"F5", 0x00, 0x3F}, {"Home", 0x00, 0x47}, {"End", 0x00, 0x4F}}}),
    [](const ::testing::TestParamInfo<KeyForms>& info) { return std::string(info.param.name); });

// The same double click without tmux, so mouse reports straight from xterm are covered too.
TEST(Probe, ShouldCountADoubleClick) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  s.doubleClick(10, 5);
  EXPECT_TRUE(s.waitForText("MOUSE b0 n=2 at 10,5")) << s.screen().dump();
}

// However the program ends, the terminal is the user's again.
struct Ending {
  const char* name;
  const char* what;  // what the row checks
  int signal;        // sent to end it; 0: it is asked to quit (Q)
};

class ProbeEnds : public ::testing::TestWithParam<Ending> {};

// Rows show by name in test lists and failures.
void PrintTo(const Ending& row, std::ostream* os) { *os << row.name; }

TEST_P(ProbeEnds, ShouldRestoreTheTerminal) {
  const Ending& ending = GetParam();
  SCOPED_TRACE(ending.what);
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  EXPECT_TRUE(s.screen().altScreen());
  // Raw mode means echo, line editing and signal keys are off. IXON is also off, so Ctrl-S and
  // Ctrl-Q reach the program as keys.
  const termios raw = s.modes();
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
  EXPECT_EQ(raw.c_iflag & IXON, 0u);
  EXPECT_NE(s.screen().mouseMode(), 0);

  if (ending.signal != 0) {
    s.signal(ending.signal);
  } else {
    s.type("Q");
  }
  const int status = s.waitExit();
  // A signal row must still die of that same signal. Restoring the terminal must not turn it into
  // a normal exit.
  if (ending.signal != 0) {
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), ending.signal);
  } else {
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  const termios after = s.modes();
  // The modes are read from the pseudo-terminal after the probe has gone, so this checks what the
  // program left behind for the user.
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), static_cast<tcflag_t>(ECHO | ICANON | ISIG));
  EXPECT_NE(after.c_iflag & ICRNL, 0u);
  EXPECT_FALSE(s.screen().altScreen());
  EXPECT_EQ(s.screen().mouseMode(), 0);
  EXPECT_TRUE(s.screen().cursorVisible());
}

// SIGSEGV checks restoration on a crash, not only on an orderly end.
INSTANTIATE_TEST_SUITE_P(
    Endings, ProbeEnds,
    ::testing::Values(Ending{"Sigterm", "ended by SIGTERM, by its default action", SIGTERM},
                      Ending{"Normally", "the program's own end", 0},
                      Ending{"Crash", "a crash (SIGSEGV) still ends by that signal", SIGSEGV}),
    [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// S suspends the console until a line is read from /dev/tty. The terminal must then be the user's:
// normal screen, echo on and mouse reporting off. The Enter below ends that line, and the probe
// resumes and repaints.
TEST(Probe, ShouldHandTheTerminalToAChildAndRepaintAfter) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  s.type("S");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().altScreen() && (s.modes().c_lflag & ECHO); }))
      << "the terminal as the user had it, for the child";
  EXPECT_EQ(s.screen().mouseMode(), 0);
  s.press("Enter");  // the child's line: it ends
  ASSERT_TRUE(s.waitFor([&] {
    return s.screen().altScreen() && s.screen().contains("ZAPT probe");
  })) << s.screen().dump();
  EXPECT_TRUE(s.waitFor([&] { return (s.modes().c_lflag & ECHO) == 0; }));
  s.type("B");
  // B calls Beep, which must reach the terminal as exactly one bell.
  EXPECT_TRUE(s.waitFor([&] { return s.screen().bells() == 1; }));
}

TEST(Probe, ShouldShowANoticeWhileTheTerminalIsTooSmallAndRepaintAfter) {
  Session s(Probe());
  ASSERT_TRUE(s.waitForText("ZAPT probe"));
  // 20 x 60 is below the 80 x 25 minimum the notice names. 30 x 100 is above it again.
  s.resize(20, 60);
  EXPECT_TRUE(s.waitForText("enlarge the terminal to 80 x 25")) << s.screen().dump();
  s.resize(30, 100);
  EXPECT_TRUE(s.waitForText("ZAPT probe")) << s.screen().dump();
  EXPECT_FALSE(s.screen().contains("enlarge"));
  // 0x1F is the attribute the probe's Put gives its title row. It shows the repaint restored
  // colours as well as text.
  EXPECT_EQ(s.screen().cell(1, 1).attr(), 0x1F);
}

}  // namespace
}  // namespace e2e
