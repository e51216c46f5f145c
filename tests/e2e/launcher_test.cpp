// The launcher run for real in a pseudo-terminal, with a stand-in in the
// shell's place that writes each form of the command area and logs every
// start (tests/launcher/helpers/zapt_standin.cpp).
#include "launcher/launcher.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using launcher::kReturnPrompt;

// What the stand-in logged for one start of the shell.
struct ShellStart {
  std::string args;  // parameters joined by '|'
  std::string dos;   // each drive's DOS current directory, '*' on the current one
  std::string cwd;   // host working directory
  bool launched = false;
  std::string block;  // configuration and recall bytes in hex
};

std::string Field(const std::string& line, const std::string& name, const std::string& next) {
  const size_t from = line.find(" " + name + "=");
  if (from == std::string::npos) return {};
  const size_t start = from + name.size() + 2;
  const size_t end = next.empty() ? std::string::npos : line.find(" " + next + "=", start);
  return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The DOS form of a host directory made of plain names ("C:\TMP\ZL...").
std::string Dos(const std::string& host) {
  std::string dos = "C:";
  for (char c : host)
    dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return dos;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class LauncherE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zlXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    fs::create_directories(dir_ + "/home");
    fs::create_directories(dir_ + "/work/sub");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts the launcher with one script line per start of the shell.
  std::unique_ptr<Session> start(const std::vector<std::string>& script,
                                 const std::string& drives = "C=/",
                                 const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::ofstream out(dir_ + "/script");
    for (const std::string& line : script) out << line << "\n";
    out.close();
    Options o;
    o.argv = {BuildPath("zapt!")};
    o.env = {{"ZAPT_TEST_SHELL", BuildPath("tests/launcher/helpers/zapt_standin")},
             {"ZAPT_STANDIN_LOG", dir_ + "/log"},
             {"ZAPT_STANDIN_SCRIPT", dir_ + "/script"},
             {"ZAPT_HOME", dir_ + "/home"},
             {"ZAPT_DRIVES", drives}};
    o.env.insert(o.env.end(), env.begin(), env.end());
    return std::make_unique<Session>(o);
  }

  std::vector<ShellStart> starts() const {
    std::vector<ShellStart> result;
    std::ifstream in(dir_ + "/log");
    std::string line;
    while (std::getline(in, line)) {
      result.push_back({Field(line, "args", "launched"), Field(line, "dos", "cwd"),
                        Field(line, "cwd", "block"), Field(line, "launched", "first") == "1",
                        Field(line, "block", "")});
    }
    return result;
  }

  static int ExitCode(int status) {
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Waits for the n-th "Press any key" and answers it.
  static void AnswerPrompt(Session& s, int n = 1) {
    ASSERT_TRUE(s.waitFor([&] { return Count(s.screen().dump(), kReturnPrompt) >= n; }))
        << s.screen().dump();
    s.type("x");
  }

  void MakeScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
  }

  std::string dir_;
};

TEST_F(LauncherE2e, ShouldRunTheCommandFormShowItsOutputAndExitAndComeBack) {
  auto s = start({"cmd /C echo hello-from-sh; exit 3", ""});
  ASSERT_TRUE(s->waitForText("hello-from-sh")) << s->screen().dump();
  ASSERT_TRUE(s->waitForText("The command ended with exit code 3.")) << s->screen().dump();
  AnswerPrompt(*s);
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  EXPECT_EQ(starts().size(), 2u);
}

TEST_F(LauncherE2e, ShouldEndWithTheShellsExitCodeWhenNothingIsHandedOver) {
  auto s = start({"exit 5"});
  EXPECT_EQ(ExitCode(s->waitExit()), 5);
  EXPECT_EQ(starts().size(), 1u);
  EXPECT_FALSE(s->screen().contains(kReturnPrompt));
}

TEST_F(LauncherE2e, ShouldKeepTheBlockAndParametersAndSayIOnlyFirst) {
  auto s = start({"fill\tcmd /C true", "cmd /c true", ""});
  AnswerPrompt(*s, 1);
  AnswerPrompt(*s, 2);
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  const std::vector<ShellStart> r = starts();
  ASSERT_EQ(r.size(), 3u);
  // Zero-filled on the first start, then what the first run wrote, unchanged.
  EXPECT_EQ(r[0].block, std::string(2 * (1483 - 128), '0'));
  std::string pattern;
  char hex[3];
  for (int i = 128; i < 1483; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", static_cast<uint8_t>(i * 7 + 3));
    pattern += hex;
  }
  EXPECT_EQ(r[1].block, pattern);
  EXPECT_EQ(r[2].block, pattern);
  for (const ShellStart& start : r) EXPECT_TRUE(start.launched);
  EXPECT_EQ(r[0].args.substr(0, 2), "I|");
  EXPECT_EQ(r[1].args.substr(0, 2), "R|");
  EXPECT_EQ(r[1].args.substr(1), r[0].args.substr(1));
  EXPECT_EQ(r[2].args, r[1].args);
  // Parameter 4: the start-up directory as a DOS path.
  EXPECT_EQ(r[0].args.substr(r[0].args.rfind('|') + 1), Dos(dir_ + "/home"));
}

// The shell hands over a command with a directory of its own; it starts
// again with the directories each row expects.
struct Restart {
  const char* name;
  const char* what;  // what the row checks
  // The script of shell starts for the test's directory, and a directory
  // the row makes first, which the command then shows.
  std::function<std::vector<std::string>(const std::string& dir)> script;
  std::function<std::string(const std::string& dir)> made;
  const char* driveD;  // a folder of the test's directory as drive D, if any
  // Checks of the second start of the shell.
  std::function<void(const std::string& dir, const ShellStart& again)> check;
};

class LauncherRestart : public LauncherE2e, public ::testing::WithParamInterface<Restart> {};

// Rows show by name in test lists and failures.
void PrintTo(const Restart& row, std::ostream* os) { *os << row.name; }

TEST_P(LauncherRestart, ShouldStartTheShellAgainInTheRightDirectories) {
  const Restart& row = GetParam();
  SCOPED_TRACE(row.what);
  const std::string made = row.made ? row.made(dir_) : "";
  if (!made.empty()) fs::create_directories(made);
  auto s = start(row.script(dir_), row.driveD ? "C=/,D=" + dir_ + row.driveD : "C=/");
  if (!made.empty()) {
    ASSERT_TRUE(s->waitForText(made)) << s->screen().dump();
  }
  AnswerPrompt(*s);
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  const std::vector<ShellStart> r = starts();
  ASSERT_EQ(r.size(), 2u);
  row.check(dir_, r[1]);
}

// A directory name no shell could take unquoted.
std::string OddDirectory(const std::string& dir) {
  return dir + "/work/it's $(touch PWNED) & `x` ; y";
}

INSTANTIATE_TEST_SUITE_P(
    Directories, LauncherRestart,
    ::testing::Values(
        Restart{
            "WhereTheShellLeft",
            "the command runs where the shell left, and the shell starts there again",
            [](const std::string& dir) {
              return std::vector<std::string>{"chdir " + OddDirectory(dir) + "\tcmd /C pwd", ""};
            },
            OddDirectory, nullptr,
            [](const std::string& dir, const ShellStart& again) {
              EXPECT_EQ(again.cwd, OddDirectory(dir));
              EXPECT_EQ(again.dos.substr(0, 1), "*");  // the shell's drive C is current again...
              EXPECT_NE(again.dos.find("~"), std::string::npos);  // ...in the odd directory's alias
              EXPECT_FALSE(fs::exists(OddDirectory(dir) + "/PWNED"));
              EXPECT_FALSE(fs::exists(dir + "/work/PWNED"));
            }},
        Restart{"InTheStartUpDirectoryWhenTheCommandRemovedItsOwn",
                "a directory the command removed gives way to the start-up directory",
                [](const std::string& dir) {
                  return std::vector<std::string>{
                      "chdir " + dir + "/work/sub\tcmd /C rmdir \"$PWD\"", ""};
                },
                nullptr, nullptr,
                [](const std::string& dir, const ShellStart& again) {
                  EXPECT_FALSE(fs::exists(dir + "/work/sub"));
                  EXPECT_EQ(again.cwd, dir + "/home");
                  EXPECT_EQ(again.dos, "*" + Dos(dir + "/home") + ";");
                }},
        Restart{"WithEachDrivesDirectory", "each drive keeps its DOS directory across the restart",
                [](const std::string&) {
                  return std::vector<std::string>{"cd D:\\SUB\tcmd /C true", ""};
                },
                nullptr, "/work",
                [](const std::string&, const ShellStart& again) {
                  EXPECT_NE(again.dos.find(";D:\\SUB;"), std::string::npos) << again.dos;
                }}),
    [](const ::testing::TestParamInfo<Restart>& info) { return std::string(info.param.name); });

TEST_F(LauncherE2e, ShouldRunTheProgramFormWithItsTailAsPlainArguments) {
  const std::string odd = dir_ + "/work/a dir; $(touch PWNED)";
  fs::create_directories(odd);
  MakeScript(odd + "/showargs", "printf '<%s>' \"$@\"; echo; pwd");
  auto s = start({"chdir " + odd + "\tprog SHOWARGS\ttail one  two;$(touch PWNED) 'x' `y`", ""});
  ASSERT_TRUE(s->waitForText("<one><two;$(touch><PWNED)><'x'><`y`>")) << s->screen().dump();
  ASSERT_TRUE(s->waitForText(odd)) << s->screen().dump();
  AnswerPrompt(*s);
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  EXPECT_FALSE(fs::exists(odd + "/PWNED"));
  EXPECT_FALSE(fs::exists(dir_ + "/work/PWNED"));
}

// FORMAT in any case is our stand-in, even with a program of that name
// first on the search path; the rest of the text is its arguments, never
// shell syntax.
TEST_F(LauncherE2e, ShouldRunOurFormatForAnyCaseOfTheWord) {
  const std::string disk = dir_ + "/disk", bin = dir_ + "/bin";
  fs::create_directories(disk + "/sub");
  std::ofstream(disk + "/sub/old.txt") << "old";
  fs::create_directories(bin);
  MakeScript(bin + "/format", "touch " + dir_ + "/HOSTFORMAT");
  MakeScript(bin + "/FoRmAt", "touch " + dir_ + "/HOSTFORMAT");
  auto s = start(
      {"cmd /C FoRmAt A: /V", "cmd /C format a: ; touch " + dir_ + "/PWNED", ""},
      "A=" + disk + ":removable,C=" + dir_,
      {{"PATH", bin + ":" + std::string(std::getenv("PATH"))}, {"ZAPT_LABELS", dir_ + "/labels"}});
  ASSERT_TRUE(s->waitForText("Proceed with Format (Y/N)?")) << s->screen().dump();
  s->type("y\r");
  ASSERT_TRUE(s->waitForText("Volume label (11 characters, ENTER for none)?"))
      << s->screen().dump();
  s->type("e2e\r");
  ASSERT_TRUE(s->waitForText("Volume label is E2E")) << s->screen().dump();
  AnswerPrompt(*s, 1);
  ASSERT_TRUE(s->waitForText("FORMAT: invalid parameter - ;")) << s->screen().dump();
  ASSERT_TRUE(s->waitForText("The command ended with exit code 1.")) << s->screen().dump();
  AnswerPrompt(*s, 2);
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  EXPECT_TRUE(fs::is_empty(disk));
  EXPECT_FALSE(fs::exists(dir_ + "/HOSTFORMAT"));
  EXPECT_FALSE(fs::exists(dir_ + "/PWNED"));
}

// The program itself keeps the user's home and the start-up directory out
// of reach, whatever the drive map says.
TEST_F(LauncherE2e, ShouldRefuseToFormatADriveHoldingTheHomeOrTheStartUpDirectory) {
  fs::create_directories(dir_ + "/work/me");
  std::ofstream(dir_ + "/work/me/notes.txt") << "mine";
  struct Case {
    const char* what;
    std::string drives, home, says;
  };
  const std::vector<Case> cases = {
      {"the start-up directory", "A=" + dir_ + ":removable", dir_ + "/work/me",
       "holds " + dir_ + "/home"},
      {"the home", "A=" + dir_ + "/work:removable,C=" + dir_, dir_ + "/work/me",
       "holds " + dir_ + "/work/me"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir_ + "/log");  // the stand-in shell counts its starts there
    auto s = start({"cmd /C format A:", ""}, c.drives, {{"HOME", c.home}});
    ASSERT_TRUE(s->waitForText(c.says)) << s->screen().dump();
    ASSERT_TRUE(s->waitForText("The command ended with exit code 1.")) << s->screen().dump();
    EXPECT_FALSE(s->screen().contains("Proceed"));
    AnswerPrompt(*s, 1);
    EXPECT_EQ(ExitCode(s->waitExit()), 0);
    EXPECT_TRUE(fs::exists(dir_ + "/work/me/notes.txt"));
    EXPECT_TRUE(fs::exists(dir_ + "/work/sub"));
  }
}

TEST_F(LauncherE2e, ShouldReportAProgramThatCannotStartAndBringTheShellBack) {
  const std::string work = dir_ + "/work";
  std::ofstream(work + "/notexec.txt") << "plain text\n";
  auto s = start({"chdir " + work + "\tprog NOSUCH.EXE\ttail -v", "prog NOTEXEC.TXT", ""});
  ASSERT_TRUE(s->waitForText("zapt!: cannot run NOSUCH.EXE: No such file or directory"))
      << s->screen().dump();
  AnswerPrompt(*s, 1);
  ASSERT_TRUE(s->waitForText("zapt!: cannot run NOTEXEC.TXT: Permission denied"))
      << s->screen().dump();
  AnswerPrompt(*s, 2);
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  EXPECT_EQ(starts().size(), 3u);
}

TEST_F(LauncherE2e, ShouldReportACrashedShellRestoreTheTerminalAndStop) {
  auto s = start({"cmd /C echo never\tscreen\tcrash"});
  EXPECT_EQ(ExitCode(s->waitExit()), 128 + SIGABRT);
  EXPECT_EQ(starts().size(), 1u);
  EXPECT_TRUE(s->screen().contains("ZAPT! was ended by signal 6")) << s->screen().dump();
  EXPECT_FALSE(s->screen().contains("never"));
  EXPECT_FALSE(s->screen().altScreen());
  EXPECT_TRUE(s->screen().cursorVisible());
  const termios t = s->modes();
  EXPECT_TRUE(t.c_lflag & ICANON);
  EXPECT_TRUE(t.c_lflag & ECHO);
}

TEST_F(LauncherE2e, ShouldLetCtrlCStopTheCommandButNotTheLauncher) {
  // exec: a Ctrl-C that reaches sh before it has started its child is sh's
  // own business; this way it surely reaches the running command.
  auto s = start({"cmd /C echo started; exec sleep 20", ""});
  ASSERT_TRUE(s->waitForText("started"));
  s->send("\x03");
  ASSERT_TRUE(s->waitForText("The command ended with signal 2")) << s->screen().dump();
  AnswerPrompt(*s);
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  EXPECT_EQ(starts().size(), 2u);
  EXPECT_TRUE(s->modes().c_lflag & ICANON);
}

TEST_F(LauncherE2e, ShouldStartTheEditorThroughZawExeWithoutAPause) {
  // The shell's default editor path: start-up directory + ZAW.EXE.
  auto s = start({"prog " + Dos(dir_ + "/home") + "\\ZAW.EXE\ttail untitled", ""});
  ASSERT_TRUE(s->waitForText("<Esc> for menus")) << s->screen().dump();
  s->send("\x0b\x11");  // ^K^Q: QuitAll leaves the editor
  EXPECT_EQ(ExitCode(s->waitExit()), 0);
  EXPECT_EQ(starts().size(), 2u);
  EXPECT_FALSE(s->screen().contains(kReturnPrompt)) << s->screen().dump();
  EXPECT_TRUE(fs::is_symlink(dir_ + "/home/ZAW.EXE"));
}

// A process whose parent is `parent` (the first found), or 0.
pid_t ChildOf(pid_t parent) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold blanks, so read after ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent) return static_cast<pid_t>(std::stol(name));
  }
  return 0;
}

// Waits for a process that is not ours to end (it may have been handed
// to another parent); true when it has.
bool WaitGone(pid_t pid, int timeoutMs = 10000) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  const bool gone = poll(&p, 1, timeoutMs) == 1;
  close(fd);
  return gone;
}

// The launcher is ended from outside while the shell or the editor runs
// under it, with an ordinary shell above it as a user has (so no hang-up
// comes from the terminal's session ending: what saves the child is the
// launcher passing the signal on, or the child noticing its parent died).
TEST_F(LauncherE2e, ShouldLeaveNoChildAndASaneTerminalWhenItIsKilled) {
  struct Case {
    const char* what;
    int sig;      // sent to the launcher (or to the editor when it runs alone)
    bool editor;  // the editor runs (else the real shell)
    bool alone;   // the editor runs without the launcher
  };
  const Case cases[] = {
      {"SIGTERM is passed on to the shell", SIGTERM, false, false},
      {"SIGHUP is passed on to the shell", SIGHUP, false, false},
      {"SIGKILL: the shell notices its launcher is gone", SIGKILL, false, false},
      {"SIGTERM is passed on to the editor, which rescues the text", SIGTERM, true, false},
      {"SIGKILL: the editor notices, rescues the text and ends", SIGKILL, true, false},
      {"SIGINT from outside: the editor rescues as on SIGTERM", SIGINT, true, true},
      {"SIGQUIT from outside: the editor rescues as on SIGTERM", SIGQUIT, true, true},
  };
  const std::string work = dir_ + "/work";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    fs::remove(work + "/WORK.TXT.zaw-rescue");
    fs::remove(dir_ + "/log");  // the stand-in counts its starts there
    std::ofstream(work + "/WORK.TXT", std::ios::binary) << "saved\n";
    {
      std::ofstream(dir_ + "/script")
          << "chdir " << work << "\tprog " << Dos(dir_ + "/home") << "\\ZAW.EXE\ttail WORK.TXT\n";
    }
    Options o;
    // The shell above notes how the launcher ended in a file: text on the
    // screen could land on the child's alternate screen and go with it.
    fs::remove(dir_ + "/ended");
    o.argv = {"/bin/sh", "-c", "\"$0\"; echo $? >\"$1\"; exec sleep 60", BuildPath("zapt!"),
              dir_ + "/ended"};
    if (k.alone) {
      o.argv = {"/bin/sh",
                "-c",
                "cd \"$2\" && \"$0\" WORK.TXT; echo $? >\"$1\"; exec sleep 60",
                BuildPath("zaw"),
                dir_ + "/ended",
                work};
    }
    o.env = {{"ZAPT_HOME", dir_ + "/home"}, {"ZAPT_DRIVES", "C=/"}};
    if (k.editor && !k.alone) {
      o.env.emplace_back("ZAPT_TEST_SHELL", BuildPath("tests/launcher/helpers/zapt_standin"));
      o.env.emplace_back("ZAPT_STANDIN_LOG", dir_ + "/log");
      o.env.emplace_back("ZAPT_STANDIN_SCRIPT", dir_ + "/script");
    }
    Session s(o);
    ASSERT_TRUE(s.waitForText(k.editor ? "saved" : "Version 4.33")) << s.screen().dump();
    if (k.editor) {
      s.settle(200);
      s.type("X");
      ASSERT_TRUE(s.waitForText("Xsaved")) << s.screen().dump();
    }
    pid_t launcher = 0, child = 0;
    ASSERT_TRUE(s.waitFor([&] {
      launcher = ChildOf(s.pid());
      child = launcher == 0 ? 0 : k.alone ? launcher : ChildOf(launcher);
      return child != 0;
    }));
    ASSERT_EQ(kill(launcher, k.sig), 0);
    EXPECT_TRUE(WaitGone(child)) << "the child is left running";
    const auto ended = [&] {
      std::ifstream in(dir_ + "/ended");
      std::string code;
      return std::getline(in, code) ? code : std::string();
    };
    ASSERT_TRUE(s.waitFor([&] { return !ended().empty(); })) << s.screen().dump();
    EXPECT_EQ(ended(), std::to_string(128 + k.sig));
    EXPECT_TRUE(s.waitFor([&] {
      return !s.screen().altScreen() && s.screen().cursorVisible() && s.screen().mouseMode() == 0;
    })) << s.screen().dump();
    const termios t = s.modes();
    EXPECT_TRUE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_lflag & ECHO);
    EXPECT_TRUE(t.c_lflag & ISIG);
    if (k.editor) {
      std::ifstream in(work + "/WORK.TXT.zaw-rescue", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Xsaved\n");
      std::ifstream original(work + "/WORK.TXT", std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(original), {}), "saved\n");
    }
  }
}

}  // namespace
}  // namespace e2e
