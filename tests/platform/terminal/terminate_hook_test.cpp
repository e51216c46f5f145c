// The save hook of SIGHUP/SIGTERM: run at the program's next look at the
// terminal and never cut short there; run by the alarm when the program
// never looks.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/terminal/tty.h"

namespace {

std::string markerPath;

void Append(const char* text) {
  FILE* f = std::fopen(markerPath.c_str(), "a");
  std::fputs(text, f);
  std::fclose(f);
}

// A rescue that may take longer than the alarm's grace (a large text, a
// slow disk): the alarm is the only thing that could cut it short, so it
// must no longer be set while the hook runs.
void SlowHook(int) {
  Append("begin;");
  itimerval left{};
  getitimer(ITIMER_REAL, &left);
  if (left.it_value.tv_sec != 0 || left.it_value.tv_usec != 0) Append("alarm still set;");
  Append("end;");
}

void QuickHook(int) { Append("saved;"); }

// Runs a child on a pseudo-terminal that gets `sig` with the hook set,
// then either looks at the terminal or never does; returns what the hook
// wrote and the child's end.
std::string RunChild(void (*hook)(int), bool looks, int& status, int sig = SIGTERM,
                     termios* after = nullptr) {
  markerPath = "/tmp/zapt_terminate_hook_" + std::to_string(getpid());
  std::remove(markerPath.c_str());
  // The parent keeps the terminal open too, so its modes can be read after
  // the child has gone.
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
  const pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(11);
    platform::terminal::Tty tty;
    if (!tty.open() || !tty.start("", "")) _exit(10);
    platform::terminal::SetTerminateHook(hook);
    kill(getpid(), sig);  // handled before kill returns
    // Each signal wakes the program for another look, as input would.
    for (;;) {
      if (looks) platform::terminal::RunPendingTerminate();
      pause();
    }
  }
  waitpid(pid, &status, 0);
  if (after != nullptr) tcgetattr(slave, after);
  close(slave);
  close(master);
  std::ifstream in(markerPath);
  std::stringstream s;
  s << in.rdbuf();
  std::remove(markerPath.c_str());
  return s.str();
}

TEST(TerminateHook, ShouldRunALongHookToItsEndAtTheNextLookAndEndBySignal) {
  int status = 0;
  EXPECT_EQ(RunChild(SlowHook, true, status), "begin;end;");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(TerminateHook, ShouldRunTheHookFromTheAlarmWhenTheProgramNeverLooks) {
  int status = 0;
  EXPECT_EQ(RunChild(QuickHook, false, status), "saved;");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

// Every order to end from outside saves the work first and leaves the
// terminal as it was: in raw mode Ctrl-C and Ctrl-\ send no signal, so a
// SIGINT or SIGQUIT can only be such an order.
TEST(TerminateHook, ShouldSaveAndRestoreOnEveryOrderToEnd) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    int status = 0;
    termios after{};
    EXPECT_EQ(RunChild(QuickHook, true, status, sig, &after), "saved;");
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_TRUE(after.c_lflag & ICANON);
    EXPECT_TRUE(after.c_lflag & ECHO);
    EXPECT_TRUE(after.c_lflag & ISIG);
  }
}

}  // namespace
