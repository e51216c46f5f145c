// The programs as a user meets them outside the build: asked what they are
// with no terminal at all, and installed into a prefix of their own, from
// which the launcher must find its companion files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;  // wait status; -1 when it had to be killed
  std::string out, err;
};

// Runs a program in a session of its own (so /dev/tty cannot be opened),
// standard input from /dev/null, both outputs captured.
Ran RunWithoutTerminal(const std::vector<std::string>& argv,
                       const std::vector<std::pair<std::string, std::string>>& env,
                       int timeoutMs = 10'000) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Ran ran;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&ran.out, &ran.err};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) == 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  if (open > 0) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ran.status = open > 0 ? -1 : status;
  return ran;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(CommandLine, ShouldAnswerHelpAndVersionWithoutATerminalAndRefuseUnknownOptions) {
  struct Case {
    std::vector<std::string> args;  // the program first, from the build
    int code;
    std::string out;  // the start of standard output
    std::string err;  // the whole of standard error
  };
  const std::vector<Case> cases{
      {{"zapt", "--help"}, 0, "Usage: zapt\n", ""},
      {{"zapt", "--version"}, 0, "zapt (ZAPT!) 4.33\n", ""},
      {{"zaw", "--help"}, 0, "Usage: zaw [/43 | /50] [FILE]...\n", ""},
      {{"zaw", "--version"}, 0, "zaw (ZAPT! editor) 1.1\n", ""},
      {{"zapt!", "--help"}, 0, "Usage: zapt!\n", ""},
      {{"zapt!", "--version"}, 0, "zapt! (ZAPT! launcher) 4.33\n", ""},
      // Under the launcher the shell's parameters are I, two numbers and a
      // DOS path; an option among them is still an option.
      {{"zapt", "I", "3", "--verbose"},
       2,
       "",
       "zapt: unknown option --verbose (try zapt --help)\n"},
      {{"zaw", "--43"}, 2, "", "zaw: unknown option --43 (try zaw --help)\n"},
      {{"zapt!", "--home=/tmp"}, 2, "", "zapt!: unknown option --home=/tmp (try zapt! --help)\n"},
      // After "--" a file name: the editor goes on and wants its terminal.
      {{"zaw", "--", "--help"},
       1,
       "",
       "This program needs a terminal: /dev/tty cannot be opened.\n"},
  };
  TempDir home;
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.args;
    argv[0] = BuildPath(argv[0]);
    const std::string what = c.args[0] + " " + c.args.back();
    // Nothing set up: the launcher would make ~/.config/zapt for its start.
    const Ran ran = RunWithoutTerminal(
        argv, {{"HOME", home.path.string()}, {"ZAPT_HOME", ""}, {"ZAPT_DRIVES", "C=/"}});
    EXPECT_EQ(ExitCode(ran.status), c.code) << what << "\n" << ran.err;
    // The whole text for a refusal (nothing), the start of a help text.
    EXPECT_EQ(c.out.empty() ? ran.out : ran.out.substr(0, c.out.size()), c.out) << what;
    EXPECT_EQ(ran.err, c.err) << what;
    EXPECT_TRUE(fs::is_empty(home.path)) << what;
  }
}

TEST(Install, ShouldRunTheInstalledLauncherWithTheHelpFileFromItsShareDirectory) {
  TempDir dir;
  const fs::path prefix = dir.path / "prefix";
  const fs::path home = dir.path / "home";
  fs::create_directories(home);
  const Ran install = RunWithoutTerminal(
      {ZAPT_CMAKE_COMMAND, "--install", BuildPath(""), "--prefix", prefix.string()}, {}, 60'000);
  ASSERT_EQ(ExitCode(install.status), 0) << install.out << install.err;

  // Programs in bin/, companion files in share/zapt/, pages in share/man.
  std::vector<std::string> bin;
  for (const auto& entry : fs::directory_iterator(prefix / "bin"))
    bin.push_back(entry.path().filename().string());
  std::sort(bin.begin(), bin.end());
  EXPECT_EQ(bin, (std::vector<std::string>{"zapt", "zapt!", "zapt-format", "zaw"}));
  const fs::path shipped = prefix / "share/zapt/ZAPT!.hlp";
  ASSERT_TRUE(fs::is_regular_file(shipped));
  EXPECT_TRUE(fs::is_regular_file(prefix / "share/zapt/ZAW.HLP"));
  for (const char* page : {"zapt.1.gz", "zaw.1.gz", "zapt!.1.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/man/man1" / page)) << page;

  // The installed launcher's directory is writable here, as /usr/bin is for
  // root; the user's settings still go to ~/.config/zapt.
  Session s({.argv = {(prefix / "bin/zapt!").string()},
             .env = {{"HOME", home.string()},
                     {"ZAPT_HOME", ""},
                     {"ZAPT_TEST_SHELL", ""},
                     {"ZAPT_DRIVES", "C=/"}},
             .cwd = dir.path.string()});
  ASSERT_TRUE(s.waitForText("Version 4.33")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();
  s.press("F1");
  ASSERT_TRUE(s.waitForText("The Main Screen")) << s.screen().dump();
  EXPECT_FALSE(s.screen().contains("is missing")) << s.screen().dump();
  s.press("Esc");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("The Main Screen"); }))
      << s.screen().dump();
  s.settle();
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  EXPECT_EQ(ExitCode(status), 0) << status;

  const fs::path startup = home / ".config/zapt";
  EXPECT_EQ(ReadAll(startup / "ZAPT!.hlp"), ReadAll(shipped));
  EXPECT_EQ(ReadAll(startup / "ZAW.HLP"), ReadAll(prefix / "share/zapt/ZAW.HLP"));
  EXPECT_TRUE(fs::is_symlink(startup / "ZAW.EXE"));
  EXPECT_EQ(fs::read_symlink(startup / "ZAW.EXE"), fs::canonical(prefix / "bin/zaw"));
  // Nothing was added to bin/.
  EXPECT_EQ(std::distance(fs::directory_iterator(prefix / "bin"), fs::directory_iterator()), 4);
}

}  // namespace
}  // namespace e2e
