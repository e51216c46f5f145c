// The launcher started with no terminal at all (from a service, a pipe or a
// cron job): the pause after a command must not hang it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace launcher {
namespace {

TEST(LauncherWithoutTerminal, ShouldRunTheCommandAndNotWaitForAKey) {
  char tmpl[] = "/tmp/znXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  std::ofstream(dir + "/script") << "cmd /C echo ran > " << dir << "/out\n\n";
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("ZAPT_TEST_SHELL", ZAPT_STANDIN_PATH, 1);
    setenv("ZAPT_STANDIN_LOG", (dir + "/log").c_str(), 1);
    setenv("ZAPT_STANDIN_SCRIPT", (dir + "/script").c_str(), 1);
    setenv("ZAPT_HOME", (dir + "/home").c_str(), 1);
    setenv("ZAPT_DRIVES", "C=/", 1);
    execl(ZAPT_LAUNCHER_PATH, ZAPT_LAUNCHER_PATH, nullptr);
    _exit(127);
  }
  // The launcher's end, or ten seconds at most.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  ASSERT_GE(ended, 0);
  pollfd p{ended, POLLIN, 0};
  while (poll(&p, 1, 10'000) < 0 && errno == EINTR) {
  }
  close(ended);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the launcher waited without a terminal";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream out(dir + "/out");
  std::string text;
  std::getline(out, text);
  EXPECT_EQ(text, "ran");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace launcher
