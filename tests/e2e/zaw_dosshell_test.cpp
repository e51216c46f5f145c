// The editor's DOS shell and information window on a real terminal: the
// terminal is handed to a command or a shell and taken back, and the text
// is exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whether a process of that name runs in the session (the editor's).
bool running_in_session(pid_t session, const std::string& name) {
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string stat = read_file(e.path() / "stat");
    const size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state;
    long parent, group, sid;
    if (!(rest >> state >> parent >> group >> sid)) continue;
    if (sid == session && stat.substr(open + 1, close - open - 1) == name) return true;
  }
  return false;
}

class ZawDosShell : public ::testing::Test {
 protected:
  ZawDosShell() { std::ofstream(dir.path / "NOTES.TXT", std::ios::binary) << "alpha\r\nbeta\r\n"; }
  Options options() {
    Options o = ZawIn(dir.path, {"NOTES.TXT"});
    o.env.push_back({"COMSPEC", "/bin/sh"});
    o.env.push_back({"PS1", "sh$ "});
    return o;
  }
  // The editor is up with its text changed ("new " typed at the start).
  void start_edited(Session& s) {
    ASSERT_TRUE(s.waitForText("NOTES.TXT")) << s.screen().dump();
    s.settle(200);
    s.type("new ");
    ASSERT_TRUE(s.waitForText("new alpha")) << s.screen().dump();
  }
  // The command's output must differ from its text in the box ("h''i"
  // prints "hi"), so that a wait for it waits for the command.
  void run_command(Session& s, const std::string& command) {
    s.send("\x0a\x0f");  // ^J^O
    ASSERT_TRUE(s.waitForText("DOS command (<Enter> for shell)")) << s.screen().dump();
    s.type(command + "\r");
  }
  // Once the prompt shows, a key answers it.
  void answer_prompt(Session& s) {
    ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screen().dump();
    s.type("k");
  }
  // Back in the editor with the changed text on the screen.
  void expect_editor_back(Session& s) {
    EXPECT_TRUE(s.waitFor([&] {
      return s.screen().contains("new alpha") && s.screen().contains("NOTES.TXT") &&
             !s.screen().contains("Press any key");
    })) << s.screen().dump();
    EXPECT_TRUE(s.screen().altScreen());
  }
  TempDir dir;
};

TEST_F(ZawDosShell, AFailingCommandSaysHowItEndedWaitsForAFreshKeyAndLeavesTheTextAlone) {
  Session s(options());
  start_edited(s);
  // The command runs until the test has typed ahead and then made GO.
  run_command(s, "echo h''i; until [ -e GO ]; do sleep 0.05; done; exit 3");
  ASSERT_TRUE(s.waitForText("hi")) << s.screen().dump();
  s.type("z");  // typed while the command runs: no answer to the prompt
  std::ofstream(dir.path / "GO") << "";
  ASSERT_TRUE(s.waitForText("The command ended with exit code 3.")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("Press any key to continue...")) << s.screen().dump();
  s.settle(300);
  EXPECT_FALSE(s.screen().altScreen()) << "the typed-ahead key answered the prompt";
  s.type("k");
  expect_editor_back(s);
  EXPECT_FALSE(s.screen().contains("knew") || s.screen().contains("znew")) << s.screen().dump();
  s.send("\x0b\x13");  // ^K^S
  EXPECT_TRUE(s.waitFor([&] {
    return read_file(dir.path / "NOTES.TXT") == "new alpha\r\nbeta\r\n";
  })) << read_file(dir.path / "NOTES.TXT");
}

TEST_F(ZawDosShell, CtrlCEndsTheCommandAndNotTheEditor) {
  Session s(options());
  start_edited(s);
  run_command(s, "sleep 10");
  // The key goes once sleep runs: the shell itself would only note it.
  ASSERT_TRUE(s.waitFor([&] { return running_in_session(s.pid(), "sleep"); }));
  s.send("\x03");
  ASSERT_TRUE(s.waitForText("The command ended with signal 2 (Interrupt).", 4000))
      << s.screen().dump();
  answer_prompt(s);
  expect_editor_back(s);
  EXPECT_FALSE(s.exited());
}

TEST_F(ZawDosShell, ACommandStoppedByCtrlZGoesOn) {
  Session s(options());
  start_edited(s);
  run_command(s, "sleep 1; echo re''sumed");
  ASSERT_TRUE(s.waitFor([&] { return running_in_session(s.pid(), "sleep"); }));
  s.send("\x1a");
  ASSERT_TRUE(s.waitForText("resumed", 5000)) << s.screen().dump();
  answer_prompt(s);
  EXPECT_FALSE(s.screen().contains("The command ended")) << s.screen().dump();
  expect_editor_back(s);
}

TEST_F(ZawDosShell, AnEmptyAnswerGivesAnInteractiveShellUntilExit) {
  Session s(options());
  start_edited(s);
  run_command(s, "");
  ASSERT_TRUE(s.waitForText("Approximate memory available: ")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("Type exit to return to program...")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("ZAPT! Editor... sh$ ")) << s.screen().dump();
  s.type("cd /; exit\r");
  expect_editor_back(s);
  EXPECT_FALSE(s.screen().contains("Press any key")) << s.screen().dump();
  // The shell's own directory went with it.
  s.send("\x0a\x0f");
  ASSERT_TRUE(s.waitForText("DOS command (<Enter> for shell)")) << s.screen().dump();
  s.send("\x19");  // ^Y: the proposed (empty) answer stays empty
  s.type("pwd; exit 1\r");
  ASSERT_TRUE(s.waitForText(dir.path.string())) << s.screen().dump();
  answer_prompt(s);
  expect_editor_back(s);
}

TEST_F(ZawDosShell, GetInfoShowsTheFileFiguresAndClosesOnEsc) {
  Session s(options());
  ASSERT_TRUE(s.waitForText("NOTES.TXT")) << s.screen().dump();
  s.settle(200);
  s.send("\x0a\x16");  // ^J^V
  ASSERT_TRUE(s.waitForText("Current File:")) << s.screen().dump();
  // The figures come once counted; the prompt after everything else.
  ASSERT_TRUE(s.waitForText("Press <Esc> to continue")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("Not Modified")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains(" 2 Lines")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains(" 11 Bytes")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains(" 2 Words")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("DOS Version: 5.0")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("RAM bytes free")) << s.screen().dump();
  s.type("q");
  s.settle(150);
  EXPECT_TRUE(s.screen().contains("Current File:")) << "only Esc closes the window";
  s.press("Esc");
  EXPECT_TRUE(s.waitFor([&] { return !s.screen().contains("Current File:"); }))
      << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("alpha")) << s.screen().dump();
}

}  // namespace
}  // namespace e2e
