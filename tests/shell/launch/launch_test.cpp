// Run, eXecute and Words as the launcher sees them: the command area's
// bytes, and the note beside the block that hands over the chosen file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/handoff.h"
#include "platform/scan_codes.h"
#include "shell/core/handoff.h"
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/read_directory.h"
#include "shell/launch/associations.h"
#include "shell/launch/launch_commands.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using platform::handoff::CommandNote;
using platform::handoff::NotedCommand;
using Bytes = std::vector<uint8_t>;

// The bytes of a form: a counted text, raw bytes, a CR.
Bytes Counted(const std::string& text) {
  // The length byte and then the characters, with no CR. Callers add kCr, and the program form
  // joins two of these with kZero.
  Bytes b{static_cast<uint8_t>(text.size())};
  for (char c : text) b.push_back(static_cast<uint8_t>(c));
  return b;
}
Bytes operator+(Bytes a, const Bytes& b) {
  for (uint8_t c : b) a.push_back(c);
  return a;
}
const Bytes kCr{13};
const Bytes kZero{0};

// Each test starts from an empty command note, so a note left by another test cannot satisfy its
// checks.
class Launching : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    fs::create_directories(rig.drive.path() / "work" / "sub");
    platform::handoff::NoteCommand({});
  }
  // The cases below show the host mode deciding whether Execute accepts a file without a COM, EXE
  // or BAT extension.
  void Work(const std::string& name, const std::string& bytes = "x", mode_t mode = 0644) {
    rig.drive.write("work/" + name, bytes);
    chmod(Host(name).c_str(), mode);
  }
  std::string Host(const std::string& name) const {
    return (rig.drive.path() / "work" / name).string();
  }
  // Launched, the shell gets the handoff block, where the command area is written. Otherwise no
  // block is passed and running is refused.
  void Start(bool launched = true) {
    ::dos::ChangeDirectory("C:\\WORK");
    if (launched)
      rig.start({"I", "0", "0", "C:\\"}, &block);
    else
      rig.start();
  }
  // The cursor onto the entry of that name.
  void PointAt(const std::string& name) {
    ShowFromTop();
    // At most kMaxEntries steps, so a missing name ends the loop and the assertion reports it.
    for (int steps = 0; steps < kMaxEntries && EntryFileName(CurrentIndex()) != name; ++steps)
      CursorDown();
    ASSERT_EQ(EntryFileName(CurrentIndex()), name);
  }
  // The area up to its CR (the program form's 0 is no end).
  Bytes Area() const {
    const uint8_t* a = block.commandArea;
    // A zero length byte means nothing was handed over.
    if (a[0] == 0) return {0};
    // For PROG.EXE -V, a[0] = 8 puts end at 9. a[9] is 0, so end becomes 9 + 1 + 2 + 1 = 13, the
    // CR, and 14 bytes are returned. The shell form has its CR at a[end] and stops there.
    size_t end = static_cast<size_t>(a[0]) + 1;
    if (a[end] == 0) end += 1 + static_cast<size_t>(a[end + 1]) + 1;
    return Bytes(a, a + std::min<size_t>(end + 1, sizeof block.commandArea));
  }
  // What the message line showed while a report waited; the space ends it.
  void CatchMessage() {
    // The callback runs while the shell waits after its report, then the space lets it continue.
    rig.m.console.then([this] { message = rig.m.text(22, 1, 80); }).key(' ');
  }
  bool Showed(const std::string& text) const { return message.find(text) != std::string::npos; }

  testing::ShellRig rig;
  HandOffBlock block{};
  std::string message;
};

TEST_F(Launching, ShouldWriteEachFormAndNoteTheChosenFile) {
  struct Case {
    const char* what;
    CommandRoutine routine;
    const char* entry;  // under the cursor, or null
    std::string keys;
    Bytes area;  // with the editor's path put in front when empty
    uint32_t fileStart, fileLength;
    bool isProgram, isScript;
  };
  // LIST.BAT is noted at start 3, after "/c ", with length 8. README.TXT is the editor's second
  // text, so its start is 0 and its length 10.
  const std::vector<Case> cases = {
      {"empty Run", shell::Run, nullptr, "\r", Counted("/C ") + kCr, 0, 0, false, false},
      {"Run", shell::Run, nullptr, "echo hi >out.txt\r", Counted("/C echo hi >out.txt") + kCr, 0, 0,
       false, false},
      {"PROG.EXE -V", Execute, "PROG.EXE", "-V\r",
       Counted("PROG.EXE") + kZero + Counted("-V") + kCr, 0, 0, true, false},
      {"LIST.BAT", Execute, "LIST.BAT", "\r", Counted("/c LIST.BAT ") + kCr, 3, 8, false, true},
      {"hello (executable)", Execute, "HELLO", "a b\r",
       Counted("HELLO") + kZero + Counted("a b") + kCr, 0, 0, true, false},
      {"build.sh (executable)", Execute, "BUILD.SH", "\r",
       Counted("BUILD.SH") + kZero + Counted("") + kCr, 0, 0, true, false},
      {"Words N", Words, nullptr, "N", {}, 0, 0, false, false},
      {"Words S", Words, "README.TXT", "S\r", {}, 0, 10, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Files, block, shell and note are reset on every pass, so no case depends on the one before.
    Work("PROG.EXE");
    Work("LIST.BAT");
    Work("hello", "#!/bin/sh\n", 0755);
    Work("build.sh", "#!/bin/sh\n", 0755);
    Work("README.TXT");
    block = HandOffBlock{};
    Start();
    platform::handoff::NoteCommand({});
    if (c.entry != nullptr) PointAt(c.entry);
    rig.m.console.type(c.keys);
    c.routine(true, true);

    // Every accepted case leaves commandKey at 'Q'; the refusal tests expect otherwise.
    EXPECT_EQ(menu.commandKey, 'Q');
    Bytes expected = c.area;
    // Words hands over the configured editor with the entry's name, or untitled after N.
    if (expected.empty()) {
      const std::string file = c.entry != nullptr ? c.entry : "untitled";
      expected = Counted(session.config->editorPath.str()) + kZero + Counted(file) + kCr;
    }
    EXPECT_EQ(Area(), expected);
    const CommandNote& note = NotedCommand();
    EXPECT_EQ(note.fileStart, c.fileStart);
    EXPECT_EQ(note.fileLength, c.fileLength);
    EXPECT_EQ(note.fileIsProgram, c.isProgram);
    EXPECT_EQ(note.fileIsScript, c.isScript);
    // Programs, and files with a noted length, carry a host path, which must be the same file as
    // its namesake in WORK.
    const bool hasFile = c.isProgram || c.fileLength > 0;
    EXPECT_EQ(note.fileHost.empty(), !hasFile);
    if (hasFile) {
      EXPECT_TRUE(fs::equivalent(note.fileHost, Host(fs::path(note.fileHost).filename())));
    }
  }
}

TEST_F(Launching, ShouldRefuseWhatCannotRunAndRunNothing) {
  struct Case {
    const char* what;
    CommandRoutine routine;
    const char* entry;
    std::string keys;
    const char* text;
  };
  const std::vector<Case> cases = {
      {"MAKEFILE", Execute, "MAKEFILE", "", "Can Only Execute Files With Ext of COM, EXE, BAT"},
      {"a script without its mode", Execute, "NOTES.SH", "",
       "Can Only Execute Files With Ext of COM, EXE, BAT or Files Defined with Point"},
      {"a directory to edit", Words, "SUB", "S\r", "Cannot Edit Directories"},
      {"a program to edit", Words, "PROG.EXE", "S\r", "Cannot Edit Program (COM or EXE) Files"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // MAKEFILE has no extension and mode 0644. notes.sh has its SH ending but no execute bit, and
    // the two get different texts.
    Work("MAKEFILE");
    Work("notes.sh", "echo", 0644);
    Work("PROG.EXE");
    Start();
    // The block is not reset between passes, so zeroing the area makes the length-byte check
    // belong to this pass.
    std::memset(block.commandArea, 0, sizeof block.commandArea);
    PointAt(c.entry);
    message.clear();
    rig.m.console.type(c.keys);
    CatchMessage();
    c.routine(true, true);
    EXPECT_TRUE(Showed(c.text)) << message;
    EXPECT_NE(menu.commandKey, 'Q');
    EXPECT_EQ(block.commandArea[0], 0);
  }
}

TEST_F(Launching, ShouldRefuseWithoutTheLauncherButStillEnterDirectories) {
  Work("PROG.EXE");
  Start(false);
  std::string shown;
  // Without the launcher, Run still stores the typed command for recall, then reports on row 23
  // and waits for the x.
  rig.m.console.type("dir\r").then([&] { shown = rig.m.text(23, 1, 80); }).key('x');
  shell::Run(true, true);
  EXPECT_NE(
      shown.find("Zapt! Cannot Execute Programs unless you Start the Program by typing ZAPT!"),
      std::string::npos)
      << shown;
  EXPECT_NE(menu.commandKey, 'Q');
  EXPECT_EQ(session.recall->runCommand.str(), "dir");

  rig.m.console.type("N").then([&] { shown = rig.m.text(23, 1, 80); }).key('x');
  Words(true, true);
  EXPECT_NE(shown.find("Zapt! Cannot Run the ZAPT! Editor unless you Type ZAPT! to Start"),
            std::string::npos)
      << shown;

  // Entering directories needs no launcher: SUB and then .. move the path both ways.
  PointAt("SUB");
  Execute(true, true);
  EXPECT_EQ(dirTable.currentPath, "C:\\WORK\\SUB");
  PointAt("..");
  Execute(true, true);
  EXPECT_EQ(dirTable.currentPath, "C:\\WORK");
}

TEST_F(Launching, ShouldReportADirectoryThatCannotBeEntered) {
  Start();
  PointAt("SUB");
  // SUB is still listed after its host directory goes, so Execute meets a directory it cannot
  // enter.
  fs::remove(rig.drive.path() / "work" / "sub");
  CatchMessage();
  Execute(true, true);
  EXPECT_TRUE(Showed("Cannot Switch to this Directory")) << message;
  EXPECT_EQ(dirTable.currentPath, "C:\\WORK");
}

TEST_F(Launching, ShouldRemembertheParametersAndRunNothingOnEscape) {
  Work("PROG.EXE");
  Start();
  PointAt("PROG.EXE");
  rig.m.console.type("-a").key(platform::scan::kEsc);
  Execute(true, true);
  EXPECT_NE(menu.commandKey, 'Q');
  EXPECT_EQ(block.commandArea[0], 0);
  // The prompt starts from the remembered parameters, so Enter alone hands over -q.
  session.recall->executeParameters.assign("-q");
  rig.m.console.type("\r");
  Execute(true, true);
  EXPECT_EQ(Area(), Counted("PROG.EXE") + kZero + Counted("-q") + kCr);
}

TEST_F(Launching, ShouldRunAPointProgramWithTheFileAfterItsTextAndKeepALongCommandWhole) {
  Work("README.TXT");
  Work("DATA.BIN");
  Start();
  // Entry 2 asks for parameters, and Enter takes its remembered +G. The file name comes after the
  // program and the arguments.
  pointTable = PointTable{};
  pointTable.extensions[2].assign("TXT");
  pointTable.programs[2].assign("less");
  pointTable.arguments[2].assign("-R");
  pointTable.askFlags[2] = 1;
  session.recall->pointParameters[2].assign("+G");
  PointAt("README.TXT");
  rig.m.console.type("\r");
  Execute(true, true);
  EXPECT_EQ(Area(), Counted("/c less -R README.TXT +G") + kCr);
  EXPECT_EQ(NotedCommand().text, "/c less -R README.TXT +G");
  // 11 is the length of "/c less -R " (3 + 4 + 1 + 2 + 1); 10 is that of README.TXT.
  EXPECT_EQ(NotedCommand().fileStart, 11u);
  EXPECT_EQ(NotedCommand().fileLength, 10u);
  EXPECT_FALSE(NotedCommand().fileIsScript);

  // 3 + 70 + 1 + 70 + 1 + 8 + 1 + 77 characters: the area holds what fits,
  // its CR last; the note holds all of it.
  const std::string program(70, 'p'), arguments(70, 'a'), parameters(77, 'z');
  pointTable.extensions[0].assign("BIN");
  pointTable.programs[0].assign(program);
  pointTable.arguments[0].assign(arguments);
  pointTable.askFlags[0] = 1;
  PointAt("DATA.BIN");
  rig.m.console.type(parameters + "\r");
  Execute(true, true);
  const std::string whole = "/c " + program + " " + arguments + " DATA.BIN " + parameters;
  // The 231 characters are cut to 126 in the area, whose byte 127 holds the CR. The note keeps
  // them all, with the name at 3 + 70 + 1 + 70 + 1 = 145.
  EXPECT_EQ(block.commandArea[0], 126);
  EXPECT_EQ(block.commandArea[127], 13);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.commandArea) + 1, 126), whole.substr(0, 126));
  EXPECT_EQ(NotedCommand().text, whole);
  EXPECT_EQ(NotedCommand().fileStart, 3u + 70 + 1 + 70 + 1);
}

TEST_F(Launching, ShouldStartTheDefaultEditorWhenNoneIsSet) {
  Start();
  session.config->editorPath.assign("");
  rig.m.console.type("N");
  Words(true, true);
  // An empty program path would read as no command and end the launcher.
  EXPECT_EQ(Area(), Counted("C:\\ZAW.EXE") + kZero + Counted("untitled") + kCr);
}

TEST_F(Launching, ShouldQuitAtExpertLevelThreeWithoutAskingAndEmptyTheArea) {
  Start();
  block.commandArea[0] = 5;
  session.config->expertLevel = '3';
  // Level '3' ends at once: no key is read, commandKey becomes 'q' and the planted length 5 is
  // cleared.
  Quit(true, true);
  EXPECT_EQ(menu.commandKey, 'q');
  EXPECT_EQ(block.commandArea[0], 0);
  EXPECT_TRUE(rig.m.console.scriptDone());

  session.config->expertLevel = '1';
  rig.m.console.type("N");
  // At level '1' a question is asked, and declining it with N leaves commandKey at 'Z'.
  Quit(true, true);
  EXPECT_EQ(menu.commandKey, 'Z');
}

}  // namespace
}  // namespace shell
