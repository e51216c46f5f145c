// The launcher run for real in a pseudo-terminal, with a stand-in in the
// shell's place that writes each form of the command area.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "launcher/launcher.h"
#include "tests/launcher/pty_session.h"

namespace launcher {
namespace {

namespace fs = std::filesystem;
using testing::PtySession;

// One start of the scripted shell as read back from its log: args are its parameters joined with
// '|', block is the hex of the block's bytes from offset 128 on.
struct ShellStart {
  std::string args;
  std::string cwd;
  bool launched = false;
  std::string block;
};

class LauncherE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zlXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ + "/home");
    fs::create_directories(dir_ + "/work");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts the launcher with one script line per start of the shell.
  std::unique_ptr<PtySession> start(const std::vector<std::string>& script) {
    // The scripted shell runs line N on its Nth start, so each entry is one start; an empty entry
    // makes it hand nothing over and exit 0.
    std::ofstream out(dir_ + "/script");
    for (const std::string& line : script) out << line << "\n";
    out.close();
    // ZAPT_TEST_SHELL makes the launcher start the scripted program as its shell; C=/ keeps DOS
    // paths as "C:" plus the upper-cased host path.
    env_ = {"ZAPT_TEST_SHELL=" ZAPT_STANDIN_PATH, "ZAPT_STANDIN_LOG=" + dir_ + "/log",
            "ZAPT_STANDIN_SCRIPT=" + dir_ + "/script", "ZAPT_HOME=" + dir_ + "/home",
            "ZAPT_DRIVES=C=/", "TERM=xterm"};
    auto session = std::make_unique<PtySession>(std::vector<std::string>{ZAPT_LAUNCHER_PATH}, env_);
    EXPECT_TRUE(session->started());
    return session;
  }

  std::vector<ShellStart> runs() const {
    std::vector<ShellStart> result;
    std::ifstream in(dir_ + "/log");
    std::string line;
    while (std::getline(in, line)) {
      ShellStart r;
      std::istringstream words(line);
      std::string word;
      while (words >> word) {
        if (word.rfind("args=", 0) == 0) r.args = word.substr(5);
        // The directory may hold spaces, so it is cut from the whole line between "cwd=" and "
        // block=" rather than taken from the single word.
        if (word.rfind("cwd=", 0) == 0) r.cwd = line.substr(line.find("cwd=") + 4,
                                                             line.find(" block=") - line.find("cwd=") - 4);
        if (word == "launched=1") r.launched = true;
        if (word.rfind("block=", 0) == 0) r.block = word.substr(6);
      }
      result.push_back(r);
    }
    return result;
  }

  void makeScript(const std::string& path, const std::string& body) {
    std::ofstream out(path);
    out << "#!/bin/sh\n" << body << "\n";
    out.close();
    chmod(path.c_str(), 0755);
  }

  std::string dir_;
  std::vector<std::string> env_;
};

TEST_F(LauncherE2e, ShouldRunTheCommandFormShowItsOutputAndExitAndComeBack) {
  // The first start hands over a command whose exit code 3 is reported before the key prompt; the
  // second start hands nothing over, ending the launcher with 0.
  auto s = start({"cmd /C echo hello-from-sh; exit 3", ""});
  ASSERT_TRUE(s->waitFor("hello-from-sh"));
  ASSERT_TRUE(s->waitFor("The command ended with exit code 3."));
  ASSERT_TRUE(s->waitFor(kReturnPrompt));
  s->type("x");
  EXPECT_EQ(s->finish(), 0);
  EXPECT_EQ(runs().size(), 2u);
}

TEST_F(LauncherE2e, ShouldEndWithTheShellsExitCodeWhenNothingIsHandedOver) {
  auto s = start({"exit 5"});
  // Without a hand-off the launcher passes on the shell's code and never shows the key prompt.
  EXPECT_EQ(s->finish(), 5);
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(s->output().find(kReturnPrompt), std::string::npos);
}

TEST_F(LauncherE2e, ShouldKeepTheBlockAndParametersAndSayIOnlyFirst) {
  // The log line is written before the actions run, so start 0 records the zero-filled block and
  // start 1 is the first to see the pattern.
  auto s = start({"fill\tcmd /C true", "cmd /c true", ""});
  ASSERT_TRUE(s->waitFor(kReturnPrompt));
  s->type("a");
  ASSERT_TRUE(s->waitFor(kReturnPrompt, 10000, 2));
  s->type("b");
  EXPECT_EQ(s->finish(), 0);
  const std::vector<ShellStart> r = runs();
  ASSERT_EQ(r.size(), 3u);
  // Zero-filled on the first start, the pattern after it, unchanged by restarts.
  EXPECT_EQ(r[0].block, std::string(2 * (1483 - 128), '0'));
  std::string pattern;
  char hex[3];
  for (int i = 128; i < 1483; ++i) {
    // Same formula as the scripted shell's fill, i * 7 + 3 cut to a byte; e.g. offset 128 gives
    // 899, whose low byte is 0x83.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(i * 7 + 3));
    pattern += hex;
  }
  EXPECT_EQ(r[1].block, pattern);
  EXPECT_EQ(r[2].block, pattern);
  for (const ShellStart& run : r) EXPECT_TRUE(run.launched);
  // The first parameter is "I" on the first start and "R" on restarts, and the rest stay the same.
  EXPECT_EQ(r[0].args.substr(0, 2), "I|");
  EXPECT_EQ(r[1].args.substr(0, 2), "R|");
  EXPECT_EQ(r[1].args.substr(1), r[0].args.substr(1));
  EXPECT_EQ(r[2].args, r[1].args);
  // Parameter 4: the start-up directory as a DOS path.
  std::string home = dir_ + "/home";
  for (char& c : home) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(r[0].args.substr(r[0].args.rfind('|') + 1), "C:" + home);
}

TEST_F(LauncherE2e, ShouldRunWhereTheShellLeftAndStartItThereAgain) {
  // A directory name no shell could take unquoted.
  const std::string odd = dir_ + "/work/it's $(touch PWNED) & `x` ; y";
  fs::create_directories(odd);
  auto s = start({"chdir " + odd + "\tcmd /C pwd", ""});
  ASSERT_TRUE(s->waitFor(kReturnPrompt));
  EXPECT_NE(s->output().find(odd), std::string::npos);
  s->type("\r");
  EXPECT_EQ(s->finish(), 0);
  const std::vector<ShellStart> r = runs();
  ASSERT_EQ(r.size(), 2u);
  // The restart happens in the directory the shell left, not where the launcher began.
  EXPECT_EQ(r[1].cwd, odd);
  EXPECT_FALSE(fs::exists(odd + "/PWNED"));
  EXPECT_FALSE(fs::exists(dir_ + "/work/PWNED"));
}

TEST_F(LauncherE2e, ShouldRunTheProgramFormWithItsTailAsPlainArguments) {
  const std::string odd = dir_ + "/work/a dir; $(touch PWNED)";
  fs::create_directories(odd);
  makeScript(odd + "/SHOWARGS", "printf '<%s>' \"$@\"; echo; pwd");
  auto s = start({"chdir " + odd + "\tprog SHOWARGS\ttail one  two;$(touch PWNED) 'x' `y`", ""});
  ASSERT_TRUE(s->waitFor(kReturnPrompt));
  // The tail is split on spaces only, empty words are dropped, and quotes, backticks and $( )
  // reach the program unchanged.
  EXPECT_NE(s->output().find("<one><two;$(touch><PWNED)><'x'><`y`>"), std::string::npos)
      << s->output();
  // The terminal turns each "\n" written by pwd into "\r\n".
  EXPECT_NE(s->output().find(odd + "\r\n"), std::string::npos);
  s->type("q");
  EXPECT_EQ(s->finish(), 0);
  EXPECT_FALSE(fs::exists(odd + "/PWNED"));
  EXPECT_FALSE(fs::exists(dir_ + "/work/PWNED"));
}

TEST_F(LauncherE2e, ShouldReportAProgramThatCannotStartAndBringTheShellBack) {
  const std::string work = dir_ + "/work";
  std::ofstream(work + "/NOTEXEC.TXT") << "plain text\n";
  // The second start has no chdir, yet NOTEXEC.TXT is found because the shell restarts in work;
  // lacking the execute bit, it fails with Permission denied.
  auto s = start({"chdir " + work + "\tprog NOSUCH.EXE\ttail -v", "prog NOTEXEC.TXT", ""});
  ASSERT_TRUE(s->waitFor("zapt!: cannot run NOSUCH.EXE: No such file or directory"));
  ASSERT_TRUE(s->waitFor(kReturnPrompt));
  s->type("k");
  ASSERT_TRUE(s->waitFor("zapt!: cannot run NOTEXEC.TXT: Permission denied"));
  ASSERT_TRUE(s->waitFor(kReturnPrompt, 10000, 2));
  s->type("k");
  EXPECT_EQ(s->finish(), 0);
  EXPECT_EQ(runs().size(), 3u);
}

TEST_F(LauncherE2e, ShouldReportACrashedShellRestoreTheTerminalAndStop) {
  auto s = start({"cmd /C echo never\tscreen\tcrash"});
  // 128 + SIGABRT is 134; the handed-over command is not run because the shell did not exit
  // normally.
  EXPECT_EQ(s->finish(), 128 + SIGABRT);
  EXPECT_EQ(runs().size(), 1u);
  EXPECT_NE(s->output().find("ZAPT! was ended by signal 6"), std::string::npos) << s->output();
  EXPECT_EQ(s->output().find("never"), std::string::npos);
  // The launcher leaves the alternate screen and gives back canonical input and echo that the
  // crashed shell left off.
  EXPECT_NE(s->output().find("\x1b[?1049l"), std::string::npos);
  const termios t = s->modes();
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
}

TEST_F(LauncherE2e, ShouldLetCtrlCStopTheCommandButNotTheLauncher) {
  auto s = start({"cmd /C echo started; sleep 20; echo finished", ""});
  ASSERT_TRUE(s->waitFor("started"));
  // Ctrl-C on the terminal interrupts the running command; the launcher stays up and shows its
  // prompt.
  s->type("\x03");
  ASSERT_TRUE(s->waitFor("The command ended with signal 2"));
  ASSERT_TRUE(s->waitFor(kReturnPrompt));
  s->type(" ");
  EXPECT_EQ(s->finish(), 0);
  EXPECT_EQ(s->output().find("finished"), std::string::npos);
  EXPECT_EQ(runs().size(), 2u);
  EXPECT_TRUE(s->modes().c_lflag & ICANON);
}

TEST_F(LauncherE2e, ShouldStartTheEditorThroughZawExeWithoutAPause) {
  // The editor's default path: start-up directory + ZAW.EXE.
  std::string home = dir_ + "/home";
  // Same DOS conversion as in ShouldKeepTheBlockAndParametersAndSayIOnlyFirst, giving the path the
  // editor defaults to.
  for (char& c : home) c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto s = start({"prog C:" + home + "\\ZAW.EXE\ttail untitled", ""});
  EXPECT_EQ(s->finish(), 0);
  EXPECT_EQ(runs().size(), 2u);
  // The editor start returns to the shell without the key prompt.
  EXPECT_EQ(s->output().find(kReturnPrompt), std::string::npos) << s->output();
  EXPECT_TRUE(fs::is_symlink(dir_ + "/home/ZAW.EXE"));
}

TEST_F(LauncherE2e, ShouldNotWaitForAKeyWithoutATerminal) {
  std::ofstream(dir_ + "/script") << "cmd /C true\n\n";
  const pid_t pid = fork();
  if (pid == 0) {
    // A new session with stdin, stdout and stderr on /dev/null leaves the launcher no terminal to
    // read a key from.
    setsid();  // no controlling terminal
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    setenv("ZAPT_TEST_SHELL", ZAPT_STANDIN_PATH, 1);
    setenv("ZAPT_STANDIN_LOG", (dir_ + "/log").c_str(), 1);
    setenv("ZAPT_STANDIN_SCRIPT", (dir_ + "/script").c_str(), 1);
    setenv("ZAPT_HOME", (dir_ + "/home").c_str(), 1);
    execl(ZAPT_LAUNCHER_PATH, ZAPT_LAUNCHER_PATH, nullptr);
    _exit(127);
  }
  int status = 0;
  // Polls every 20 ms for up to 500 tries, about 10 seconds, before treating the launcher as
  // stuck.
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(20000);
  if (waitpid(pid, &status, WNOHANG) == 0) {
    // A stuck launcher is killed and reaped so it cannot outlive the test.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the launcher waited without a terminal";
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The command start and then the empty start, which ends the launcher without any pause in
  // between.
  EXPECT_EQ(runs().size(), 2u);
}

}  // namespace
}  // namespace launcher
