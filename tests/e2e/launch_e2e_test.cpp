// The shell's launching commands for real: zapt under zapt!, in a
// pseudo-terminal, running what eXecute, Words and Run hand over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes, fs::perms mode = fs::perms(0644)) {
  std::ofstream(p, std::ios::binary) << bytes;
  fs::permissions(p, mode);
}

// The records of the argument probe, one list of arguments per run.
std::vector<std::vector<std::string>> ProbeRuns(const fs::path& log) {
  const std::string text = ReadAll(log);
  std::vector<std::vector<std::string>> runs(1);
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 4, "end\n") == 0) {
      runs.emplace_back();
      at += 4;
      continue;
    }
    const size_t colon = text.find(':', at);
    if (colon == std::string::npos) break;
    const size_t n = std::stoul(text.substr(at, colon - at));
    runs.back().push_back(text.substr(colon + 1, n));
    at = colon + 1 + n + 1;
  }
  runs.pop_back();
  return runs;
}

// The Point table with entry 0: TXT runs `program` with `arguments`.
std::string PointFile(const std::string& program, const std::string& arguments) {
  std::string t(1470, '\0');
  t[0] = 3;
  t.replace(1, 3, "TXT");
  t[40] = static_cast<char>(program.size());
  t.replace(41, program.size(), program);
  t[760] = static_cast<char>(arguments.size());
  t.replace(761, arguments.size(), arguments);
  return t;
}

class LaunchE2e : public ::testing::Test {
 public:
  void SetUp() override {
    home = dir.path / "home";
    work = dir.path / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    log = dir.path / "argv.log";
    probe = e2e::BuildPath("tests/e2e/argv_probe");
  }
  std::unique_ptr<e2e::Session> Start(const fs::path& cwd) {
    auto s = std::make_unique<e2e::Session>(
        e2e::Options{.argv = {e2e::BuildPath("zapt!")},
                     .env = {{"ZAPT_DRIVES", "C=" + dir.path.string()},
                             {"ZAPT_HOME", home.string()},
                             {"ZAPT_ARGV_LOG", log.string()}},
                     .cwd = cwd.string()});
    EXPECT_TRUE(s->waitForText("Version 4.33")) << s->screen().dump();
    s->type(" ");
    EXPECT_TRUE(s->waitForText("Select:")) << s->screen().dump();
    s->settle();
    return s;
  }
  // Back in the shell after the launcher's pause.
  // Back in the shell after the launcher's pause. An earlier pause's text
  // can still stand on the main screen, so first the shell must have gone
  // and the launcher have fallen quiet in its pause.
  static void BackFromPause(e2e::Session& s) {
    ASSERT_TRUE(s.waitFor([&] { return !s.screen().altScreen(); })) << s.screen().dump();
    ASSERT_TRUE(s.waitForText("Press any key to return to ZAPT!")) << s.screen().dump();
    s.settle(200);
    s.type(" ");
    ASSERT_TRUE(s.waitFor([&] { return s.screen().altScreen() && s.screen().contains("Select:"); }))
        << s.screen().dump();
    s.settle();
  }
  static void QuitAll(e2e::Session& s) {
    s.type("q");
    ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
    s.type("y");
    const int status = s.waitExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  e2e::TempDir dir;
  fs::path home, work, log;
  std::string probe;
};

// Names a shell would take for syntax; none of them may run anything.
const std::vector<std::string> kHostileNames = {
    "a;touch MARK", "$(touch MARK)", "`touch MARK`",       "it's \"q\"",
    "new\nline",    "-rf",           std::string(200, 'n')};

enum class Route { Batch, Program, Point, Words };

void RunHostileNames(LaunchE2e& t, Route route) {
  // The editor is a script of the user's in the start-up directory.
  WriteFile(t.home / "ZAW.EXE", "#!/bin/sh\nexec " + t.probe + " --editor \"$@\"\n",
            fs::perms(0755));
  WriteFile(t.home / "ZAPT!.prg", PointFile(t.probe, "--point"));
  for (const std::string& name : kHostileNames) {
    SCOPED_TRACE(name);
    const fs::path d = t.work / ("d" + std::to_string(&name - kHostileNames.data()));
    fs::create_directories(d);
    fs::path file;
    switch (route) {
      case Route::Batch:
        file = d / (name + ".bat");
        WriteFile(file, "exec " + t.probe + " --bat \"$0\" \"$@\"\n");
        break;
      case Route::Program:
        file = d / name;
        WriteFile(file, "#!/bin/sh\nexec " + t.probe + " --program \"$0\" \"$@\"\n",
                  fs::perms(0755));
        break;
      case Route::Point:
      case Route::Words:
        file = d / (name + ".txt");
        WriteFile(file, "text\n");
        break;
    }
    fs::remove(t.log);
    auto s = t.Start(d);
    s->press("Down");  // from ".." onto the file
    s->settle();
    if (route == Route::Words) {
      s->type("w");
      ASSERT_TRUE(s->waitForText("(S)elect File")) << s->screen().dump();
      s->type("s");
      ASSERT_TRUE(s->waitForText("Select File to Edit")) << s->screen().dump();
      s->press("Enter");
    } else {
      s->type("x");
      if (route != Route::Point) {
        ASSERT_TRUE(s->waitForText("Enter Parameters:")) << s->screen().dump();
        s->type("p1 $HOME\r");
      }
    }
    t.BackFromPause(*s);
    const auto runs = ProbeRuns(t.log);
    ASSERT_EQ(runs.size(), 1u);
    std::vector<std::string> expected;
    switch (route) {
      case Route::Batch:
        // The parameters keep their shell meaning in a batch file's line.
        expected = {"--bat", file.string(), "p1", getenv("HOME") ? getenv("HOME") : ""};
        break;
      case Route::Program:
        expected = {"--program", file.string(), "p1", "$HOME"};
        break;
      case Route::Point:
        expected = {"--point", file.string()};
        break;
      case Route::Words:
        expected = {"--editor", file.string()};
        break;
    }
    EXPECT_EQ(runs[0], expected);
    t.QuitAll(*s);
    EXPECT_FALSE(fs::exists(d / "MARK"));
    EXPECT_FALSE(fs::exists(t.home / "MARK"));
  }
}

TEST_F(LaunchE2e, ShouldHandABatchFilesHostileNameToShWhole) {
  RunHostileNames(*this, Route::Batch);
}
TEST_F(LaunchE2e, ShouldStartAProgramWithAHostileNameByItsHostPath) {
  RunHostileNames(*this, Route::Program);
}
TEST_F(LaunchE2e, ShouldGiveAPointProgramAHostileNameAsOneArgument) {
  RunHostileNames(*this, Route::Point);
}
TEST_F(LaunchE2e, ShouldGiveAnotherEditorAHostileNameAsOneArgument) {
  RunHostileNames(*this, Route::Words);
}

TEST_F(LaunchE2e, ShouldEditInZawAndComeBackToTheSameDirectory) {
  WriteFile(work / "notes.txt", "hello from notes\n");
  auto s = Start(work);
  s->type("w");
  ASSERT_TRUE(s->waitForText("(S)elect File")) << s->screen().dump();
  s->type("s");
  ASSERT_TRUE(s->waitForText("Select File to Edit")) << s->screen().dump();
  s->press("Down");
  s->press("Enter");
  ASSERT_TRUE(s->waitForText("hello from notes")) << s->screen().dump();
  s->settle();
  s->send("\x0b\x11");  // ^K^Q: nothing changed, so no question
  ASSERT_TRUE(s->waitForText("Select:")) << s->screen().dump();
  EXPECT_TRUE(s->screen().contains("C:\\WORK")) << s->screen().dump();
  EXPECT_FALSE(s->screen().contains("Press any key to return to ZAPT!"));
  s->settle();
  QuitAll(*s);
}

TEST_F(LaunchE2e, ShouldRunAProgramWithParametersEnterADirectoryAndRunACommand) {
  // No "#!": the launcher runs it under /bin/sh as a POSIX shell would.
  WriteFile(work / "hello", "echo \"hello, $1 and $2\"\n", fs::perms(0755));
  fs::create_directories(work / "inner");
  auto s = Start(work);
  // "..", INNER, HELLO: the program is the third entry.
  s->press("Down");
  s->press("Down");
  s->settle();
  s->type("x");
  ASSERT_TRUE(s->waitForText("Enter Parameters:")) << s->screen().dump();
  s->type("one two\r");
  ASSERT_TRUE(s->waitForText("hello, one and two")) << s->screen().dump();
  BackFromPause(*s);
  EXPECT_TRUE(s->screen().contains("C:\\WORK")) << s->screen().dump();

  s->press("Down");
  s->settle();
  s->type("x");  // INNER
  ASSERT_TRUE(s->waitForText("C:\\WORK\\INNER")) << s->screen().dump();
  s->settle();

  s->type("r");
  ASSERT_TRUE(s->waitForText("Enter DOS Command:")) << s->screen().dump();
  s->type("echo hi >out.txt\r");
  BackFromPause(*s);
  EXPECT_EQ(ReadAll(work / "inner" / "out.txt"), "hi\n");
  EXPECT_TRUE(s->screen().contains("C:\\WORK\\INNER")) << s->screen().dump();
  QuitAll(*s);
}

}  // namespace
