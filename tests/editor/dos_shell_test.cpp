// The DOS shell, the information window and the memory report, on the test
// console: what the child gets (its environment, descriptors and
// directory), what the handed-over terminal shows, and that the text never
// changes.
#include "editor/commands/dos_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/app/dispatch.h"
#include "editor/commands/info_screen.h"
#include "editor/display/message_numbers.h"
#include "platform/dos/dos.h"
#include "platform/memory.h"
#include "tests/editor/editor_fixture.h"

namespace editor::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so line ends are compared exactly as the child wrote them.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
 public:
  // Saves whether the variable was set and its old value before changing it. A null value unsets
  // the variable, which lets a case run the shell with PROMPT or PS1 absent.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Puts back the earlier state: the saved value if there was one, otherwise unset, so a variable
  // that was missing before stays missing.
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

// Each test gets its own directory under the temp path, named by process id, with a SUB
// subdirectory. Drive C is mapped onto that directory and the current directory is set to C:\SUB,
// which the child is expected to inherit.
class DosShellTest : public EditorTest {
 protected:
  // remove_all first clears anything left under the same name. RememberedDosCommand is cleared so
  // that answer("") submits an empty command instead of a remembered one.
  DosShellTest() {
    dir = fs::temp_directory_path() / ("zaw_dosshell_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "SUB");
    dos::ConfigureDrives("C=" + dir.string());
    dos::ChangeDirectory("C:\\SUB");
    window_open_startup();
    OpenWindowCount = 1;
    commands_register();
    give_text(CurrentWindow, {"alpha", "beta"});
    RememberedDosCommand.clear();
  }
  ~DosShellTest() override { fs::remove_all(dir); }

  // A command processor that runs `body` whatever it is given.
  std::string script(const std::string& body) {
    // Writes an executable sh script and returns its path for COMSPEC. The script ignores its
    // arguments, so the test sees only what its body does.
    const fs::path path = dir / "shell.sh";
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path.string();
  }
  // Queues the command and Enter for the command dialog that run_dos_command opens. With an empty
  // command, only Enter is queued.
  void answer(const std::string& command) { m.console.type(command).key('\r'); }
  std::vector<std::string> texts() { return texts_from(CurrentWindow->topLine); }

  fs::path dir;
};

// All cases share one fixture, so the console counts add up: three runs give three suspends and
// three resumes. A nonzero exit, or the shell killing itself with SIGTERM, is reported with its
// cause before the "Press any key" line. true reports nothing. In each case one key is read from
// the handed-over terminal.
TEST_F(DosShellTest, AFailingCommandSaysHowItEndedAndWaitsForAKey) {
  ScopedEnv comspec("COMSPEC", "/bin/sh");
  struct Case {
    std::string command, ending;
  };
  const Case cases[] = {
      {"exit 3", "The command ended with exit code 3."},
      {"kill -TERM $$", "The command ended with signal 15 (Terminated)."},
      {"true", ""},
  };
  for (const Case& c : cases) {
    // The handed-over text grows across cases, so only the part after before.size() belongs to the
    // current case.
    const std::string before = m.console.handedOverText();
    const int keys = m.console.handedOverKeys();
    answer(c.command);
    run_dos_command();
    const std::string shown = m.console.handedOverText().substr(before.size());
    if (c.ending.empty())
      EXPECT_EQ(shown.find("ended"), std::string::npos) << shown;
    else
      EXPECT_NE(shown.find("\r\n" + c.ending + "\r\nPress any key to continue..."),
                std::string::npos)
          << shown;
    EXPECT_EQ(m.console.handedOverKeys(), keys + 1) << c.command;
    EXPECT_EQ(RememberedDosCommand, c.command);
  }
  EXPECT_EQ(m.console.suspends(), 3);
  EXPECT_EQ(m.console.resumes(), 3);
  // Running commands leaves the text and its modified flag untouched.
  EXPECT_EQ(texts(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_FALSE(CurrentWindow->modified);
}

// COMSPEC names a file that does not exist, so the child cannot start. The error number is checked
// after the call, and suspends still equal resumes.
TEST_F(DosShellTest, AShellThatCannotStartShows124OnceTheScreenIsBack) {
  ScopedEnv comspec("COMSPEC", (dir / "missing-shell").c_str());
  answer("echo hi");
  run_dos_command();
  EXPECT_EQ(last_error_number(), msg::kUnableToInvokeDos);
  EXPECT_EQ(m.console.suspends(), m.console.resumes());
  EXPECT_EQ(texts(), (std::vector<std::string>{"alpha", "beta"}));
}

// Esc in the command dialog returns before the screen is handed over, so nothing is suspended and
// the remembered command stays.
TEST_F(DosShellTest, EscEndsTheCommandAndKeepsTheRememberedOne) {
  RememberedDosCommand = "make";
  m.console.key(27, 1);
  run_dos_command();
  EXPECT_EQ(m.console.suspends(), 0);
  EXPECT_EQ(RememberedDosCommand, "make");
}

// dup gives a descriptor without close-on-exec, so only the child's own closing can keep it out.
// The loop waits until the background job has exec'd sleep, so the listed descriptors are those of
// a program the shell started, not of the forked shell holding its script. The expected output is
// the host path of C:\SUB followed by descriptors 0, 1 and 2 only. The editor's current directory
// is unchanged afterwards.
TEST_F(DosShellTest, TheChildRunsInTheEditorsDirectoryWithOnlyDescriptorsZeroToTwo) {
  // A descriptor of ours that is not close-on-exec must not reach it.
  const int leak = dup(2);
  ASSERT_GT(leak, 2);
  const fs::path out = dir / "child.txt";
  // The shell holds descriptors of its own (its script); a program it
  // starts shows what was inherited.
  ScopedEnv comspec("COMSPEC", script("pwd > " + out.string() +
                                      "\nsleep 5 &\n"
                                      "while [ \"$(cat /proc/$!/comm)\" != sleep ]; do :; done\n"
                                      "ls /proc/$!/fd >> " +
                                      out.string() + "\nkill $!")
                                   .c_str());
  // An empty command starts an interactive shell, which here is the script itself.
  answer("");
  run_dos_command();
  close(leak);
  EXPECT_EQ(read_file(out), (dir / "SUB").string() + "\n0\n1\n2\n");
  std::string current;
  dos::GetCurrentDirectory(0, current);
  EXPECT_EQ(current, "C:\\SUB");
}

// With PROMPT and PS1 set, each gets the editor's name prefix. With both unset, the prefix comes
// before the defaults $n$g and "$ ". Each ScopedEnv in the loop is restored at the end of its
// iteration. The banner shows approximate memory in K and the exit hint.
TEST_F(DosShellTest, AnInteractiveShellGetsTheNameInItsPromptAndTheBanner) {
  const fs::path out = dir / "env.txt";
  ScopedEnv comspec("COMSPEC", script("env > " + out.string()).c_str());
  struct Case {
    const char *prompt, *ps1;
    std::string wantPrompt, wantPs1;
  };
  const Case cases[] = {
      {"$p$g", "me> ", "PROMPT=ZAPT! Editor... $p$g", "PS1=ZAPT! Editor... me> "},
      {nullptr, nullptr, "PROMPT=ZAPT! Editor... $n$g", "PS1=ZAPT! Editor... $ "},
  };
  for (const Case& c : cases) {
    ScopedEnv prompt("PROMPT", c.prompt);
    ScopedEnv ps1("PS1", c.ps1);
    answer("");
    run_dos_command();
    const std::string env = read_file(out);
    EXPECT_NE(env.find(c.wantPrompt + "\n"), std::string::npos) << env;
    EXPECT_NE(env.find(c.wantPs1 + "\n"), std::string::npos) << env;
  }
  const std::string shown = m.console.handedOverText();
  EXPECT_NE(shown.find("Approximate memory available: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("K\r\nType exit to return to program...\r\n"), std::string::npos) << shown;
  EXPECT_EQ(m.console.handedOverKeys(), 0) << "a shell ends with exit: no key is asked";
}

// When a command is given, the child sees PROMPT exactly as it was set, without the prefix.
TEST_F(DosShellTest, ASingleCommandLeavesThePromptAlone) {
  const fs::path out = dir / "env.txt";
  ScopedEnv comspec("COMSPEC", "/bin/sh");
  ScopedEnv prompt("PROMPT", "$p$g");
  answer("env > " + out.string());
  run_dos_command();
  EXPECT_NE(read_file(out).find("\nPROMPT=$p$g\n"), std::string::npos);
}

// env_lookup matches the whole name before '=': COMSPECX does not match COMSPEC, and the prefix
// COMSPE finds nothing. A missing variable and an empty value both give "". shell_environment
// changes PROMPT in place and, since there is no PS1, appends a default PS1 at the end.
TEST(EnvironmentTest, LookupAndTheShellsCopy) {
  const std::vector<std::string> env{"COMSPECX=no", "COMSPEC=/bin/sh", "EMPTY=", "PATH=/bin"};
  EXPECT_EQ(env_lookup(env, "COMSPEC"), "/bin/sh");
  EXPECT_EQ(env_lookup(env, "EMPTY"), "");
  EXPECT_EQ(env_lookup(env, "MISSING"), "");
  EXPECT_EQ(env_lookup(env, "COMSPE"), "");
  const std::vector<std::string> copy = shell_environment({"A=1", "PROMPT=$p$g", "B=2"});
  EXPECT_EQ(copy, (std::vector<std::string>{"A=1", "PROMPT=ZAPT! Editor... $p$g", "B=2",
                                            "PS1=ZAPT! Editor... $ "}));
}

// The time uses a 12-hour clock: hour 0 shows as 12 AM, 12 as 12 PM, 13 as 1 PM and 23 as 11 PM.
// The hour has no leading zero, while minutes and seconds have two digits. The date shows the
// month's short name, the day and the year.
TEST(InfoTextTest, TimeAndDate) {
  struct Case {
    int year, month, day, hour, minute, second;
    const char* text;
  };
  const Case cases[] = {
      {1989, 2, 3, 12, 5, 9, " 12:05:09 PM  Feb 3, 1989"},
      {2026, 12, 15, 0, 0, 0, " 12:00:00 AM  Dec 15, 2026"},
      {1994, 3, 15, 10, 30, 7, " 10:30:07 AM  Mar 15, 1994"},
      {2000, 1, 31, 23, 59, 59, " 11:59:59 PM  Jan 31, 2000"},
      {2001, 7, 4, 13, 1, 2, " 1:01:02 PM  Jul 4, 2001"},
  };
  for (const Case& c : cases) {
    platform::DateTime t;
    t.year = c.year, t.month = c.month, t.day = c.day;
    t.hour = c.hour, t.minute = c.minute, t.second = c.second;
    EXPECT_EQ(info_time_text(t), c.text);
  }
}

// Digits split words and never form one: abc1def gives 2 and "12 34" gives 0. A lone "--" counts
// as one word.
TEST(InfoTextTest, WordsAreRunsOfLettersApostrophesAndHyphens) {
  struct Case {
    const char* text;
    int64_t words;
  };
  const Case cases[] = {
      {"", 0},           {"   ", 0},     {"one", 1},        {"well-known", 1},
      {"don't", 1},      {"abc1def", 2}, {" a, b; c. ", 3}, {"x\t\ty", 2},
      {"caf\x82 au", 2}, {"--", 1},      {"12 34", 0},
  };
  for (const Case& c : cases) {
    // inWord is passed by reference and starts false for each text.
    bool inWord = false;
    EXPECT_EQ(count_words(c.text, inWord), c.words) << c.text;
  }
}

// Drive C is mapped to the temp directory, which is why the last row reads C:\.
class InfoTest : public EditorTest {
 protected:
  InfoTest() {
    dos::ConfigureDrives("C=" + fs::temp_directory_path().string());
    window_open_startup();
    OpenWindowCount = 1;
  }
  // Rows 1-21 of the window, from its second column.
  std::string info_row(int r) {
    // Screen row 2 + r is window row r. The text between the first and last '\xB3' is returned,
    // skipping one column after the left one.
    const std::string row = m.row(2 + r);
    const size_t left = row.find('\xB3');
    return row.substr(left + 2, row.rfind('\xB3') - left - 2);
  }
  std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

// Line ends are not counted as text, but the byte figure adds 2 for each break between lines. So
// 22 + 3 characters give 27 bytes, and a lone "a" gives 1. Words: it's, a, well-known and fact
// make 4, and x2y gives x and y, for 6. Empty text is still 1 line.
TEST_F(InfoTest, SingularAndPluralFigures) {
  struct Case {
    std::initializer_list<std::string> text;
    const char *lines, *bytes, *words;
  };
  const Case cases[] = {
      {{"a"}, " 1 Line", " 1 Byte", " 1 Word"},
      {{"it's a well-known fact", "x2y"}, " 2 Lines", " 27 Bytes", " 6 Words"},
      {{""}, " 1 Line", " 0 Bytes", " 0 Words"},
  };
  for (const Case& c : cases) {
    give_text(CurrentWindow, c.text);
    std::string rows[22];
    // The callback reads the window while show_info waits for its key, before the queued Esc
    // closes it.
    m.console.then([&] {
      for (int r = 1; r <= 21; ++r) rows[r] = trimmed(info_row(r));
    });
    m.console.key(27, 1);
    show_info();
    EXPECT_EQ(rows[9], " Current File:");
    EXPECT_EQ(rows[11], " Not Modified");
    EXPECT_EQ(rows[12], c.lines);
    EXPECT_EQ(rows[13], c.bytes);
    EXPECT_EQ(rows[14], c.words);
    EXPECT_EQ(rows[15], std::string(29, '\xC4'));
    EXPECT_EQ(rows[16], info_time_text(platform::Now()));
    EXPECT_NE(rows[17].find(" RAM bytes free"), std::string::npos);
    EXPECT_EQ(rows[18], " DOS Version: 5.0");
    EXPECT_NE(rows[19].find(" Disk bytes free"), std::string::npos);
    EXPECT_EQ(rows[20], " Current Directory:");
    EXPECT_EQ(rows[21], " C:\\");
  }
  EXPECT_EQ(m.row(3).find("Current File"), std::string::npos) << "Esc closed the window";
}

// modified makes row 11 read Modified. The 'x' interrupts the count, so rows 12 to 14 stay blank.
TEST_F(InfoTest, AKeyDuringTheCountLeavesTheFigureRowsEmptyAndOnlyEscCloses) {
  give_text(CurrentWindow, {"some words here", "and more"});
  CurrentWindow->modified = true;
  std::string rows[22];
  // 'x' is pressed while the count runs; then 'q', which does not close it.
  m.console.key('x').typeahead();
  m.console.key('q');
  m.console.then([&] {
    for (int r = 11; r <= 14; ++r) rows[r] = trimmed(info_row(r));
  });
  m.console.key(27, 1);
  show_info();
  EXPECT_EQ(rows[11], " Modified");
  EXPECT_EQ(rows[12], "");
  EXPECT_EQ(rows[13], "");
  EXPECT_EQ(rows[14], "");
  // scriptDone shows that the console used up its queued script, q included, before Esc ended
  // show_info.
  EXPECT_TRUE(m.console.scriptDone());
}

// The figure is the arena's free bytes, capped by the system's available memory when that is
// nonzero. ShowFreeMemory shows the report followed by the Esc prompt.
TEST_F(InfoTest, MemoryReportIsTheArenasFreeBytesNeverAboveTheSystems) {
  const std::string report = memory_report();
  ASSERT_EQ(report.substr(report.size() - 16), " RAM bytes free ");
  const uint64_t shown = std::stoull(report.substr(1));
  uint64_t expected = heap_free_bytes();
  const uint64_t system = platform::AvailableMemory();
  // A system value of 0 means unknown, so the arena figure is used as it is.
  if (system != 0 && system < expected) expected = system;
  EXPECT_EQ(shown, expected);
  m.console.then([&] {
    EXPECT_NE(m.dump().find(report + "- Press <Esc> to continue "), std::string::npos) << m.dump();
  });
  m.console.key(27, 1);
  ShowFreeMemory();
}

}  // namespace
}  // namespace editor::testing
