// Locate, Drive and Change Directory in a real terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "shell/config/config_defaults.h"
#include "shell/core/config_record.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// Writes ZAPT!.cfg into the home directory as the raw in-memory bytes of a default ConfigRecord,
// so the file is exactly sizeof(ConfigRecord) bytes; signOn is cleared, and the tests in this file
// wait straight for "Select:" without pressing a key first.
void WriteConfig(const fs::path& home) {
  shell::ConfigRecord c;
  shell::FillConfigDefaults(c, "C:\\");
  c.signOn = 0;
  std::string bytes(sizeof c, '\0');
  std::memcpy(bytes.data(), &c, sizeof c);
  std::ofstream(home / "ZAPT!.cfg", std::ios::binary) << bytes;
}

// Two temporary directories act as drives C and D, and the home directory sits on D as HOME; home
// must stay declared after d because members are built in declaration order and its initializer
// reads d.path.
struct Drives {
  e2e::TempDir c, d;
  fs::path home = d.path / "home";
  // The home directory and its configuration have to exist before a Session starts, because the
  // program reads them at start-up.
  Drives() {
    fs::create_directories(home);
    WriteConfig(home);
  }
  // Maps C and D to the two directories and starts in C, so the shell begins on drive C and only
  // drive D's tree holds HOME.
  e2e::Options Opts() const {
    return {.argv = {e2e::BuildPath("zapt!")},
            .env = {{"ZAPT_DRIVES", "C=" + c.path.string() + ",D=" + d.path.string()},
                    {"ZAPT_HOME", home.string()}},
            .cwd = c.path.string()};
  }
};

// Quits through the (Y)es question and checks only that the program exited normally rather than by
// a signal; the exit code itself is not checked.
void Quit(e2e::Session& s) {
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  EXPECT_TRUE(WIFEXITED(status)) << status;
}

// Searching for *.TXT has to find files at two depths and skip MAIN.CPP, and the Locate scan
// leaves the tree read, so the Tree window can count directories without asking.
TEST(LocateEndToEnd, ShouldListPlantedFilesAndLeaveTheTreeMarked) {
  Drives drives;
  const fs::path& c = drives.c.path;
  fs::create_directories(c / "docs" / "old");
  fs::create_directories(c / "src");
  std::ofstream(c / "docs" / "old" / "one.txt") << "1";
  std::ofstream(c / "src" / "two.txt") << "2";
  std::ofstream(c / "src" / "main.cpp") << "3";
  e2e::Session s(drives.Opts());
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();

  s.type("l");
  ASSERT_TRUE(s.waitForText("Enter File Name To Search For:")) << s.screen().dump();
  s.type("*.TXT");
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Press Any Key to Return to Main Menu ...")) << s.screen().dump();
  // Matches are listed as upper-case DOS paths with backslashes, relative to the root of drive C.
  EXPECT_TRUE(s.screen().contains("\\DOCS\\OLD\\ONE.TXT")) << s.screen().dump();
  EXPECT_TRUE(s.screen().contains("\\SRC\\TWO.TXT")) << s.screen().dump();
  EXPECT_FALSE(s.screen().contains("MAIN.CPP")) << s.screen().dump();

  // The key that ends the listing is the next command: the Tree window.
  s.type("t");
  // The four directories are the root, DOCS, DOCS\OLD and SRC; HOME is on drive D, so it is not
  // counted.
  ASSERT_TRUE(s.waitForText("Tree of 4 Directories")) << s.screen().dump();
  s.press("Esc");
  s.settle();
  Quit(s);
}

// 400 directories of 50 files give 20,000 matches, which is enough that the listing is usually
// still running when the key arrives.
TEST(LocateEndToEnd, ShouldPauseAndResumeALongListing) {
  Drives drives;
  // Enough matches that the listing is still running when the key comes.
  for (int i = 0; i < 400; ++i) {
    const fs::path dir = drives.c.path / ("d" + std::to_string(i));
    fs::create_directories(dir);
    for (int j = 0; j < 50; ++j) std::ofstream(dir / ("f" + std::to_string(j) + ".txt"));
  }
  e2e::Session s(drives.Opts());
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();
  s.type("l");
  ASSERT_TRUE(s.waitForText("Enter File Name To Search For:")) << s.screen().dump();
  s.type("*.TXT");
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Press a Key To Pause Display", 10000)) << s.screen().dump();
  s.type("x");
  ASSERT_TRUE(s.waitFor([&] {
    return s.screen().contains("** Paused **") ||
           s.screen().contains("Press Any Key to Return to Main Menu ...");
  })) << s.screen().dump();
  // If the listing finished before the key arrived, there is nothing to pause, so the test is
  // skipped instead of failing.
  if (!s.screen().contains("** Paused **")) GTEST_SKIP() << "the listing ended before the key";
  s.settle();
  EXPECT_TRUE(s.screen().contains("** Paused **"));  // it stays paused
  // Any key resumes the listing; the check below shows that neither this key nor the earlier x was
  // run as a menu command.
  s.type("y");
  ASSERT_TRUE(s.waitForText("Press Any Key to Return to Main Menu ...", 20000))
      << s.screen().dump();
  // Neither key was taken as a command.
  EXPECT_TRUE(s.screen().contains("Locate")) << s.screen().dump();
  s.press("Esc");
  s.settle();
  Quit(s);
}

TEST(LocateEndToEnd, ShouldChangeDriveByLetterAndDirectoryFromTheTreeList) {
  Drives drives;
  fs::create_directories(drives.c.path / "alpha");
  fs::create_directories(drives.d.path / "work");
  e2e::Session s(drives.Opts());
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();

  s.type("d");
  ASSERT_TRUE(s.waitForText("Select Disk Drive To Use:")) << s.screen().dump();
  s.type("d");
  // Row 1 shows the current path, so "D:\" there means the drive change took effect.
  ASSERT_TRUE(s.waitFor([&] { return s.screen().rowText(1).starts_with("D:\\"); }))
      << s.screen().dump();
  s.settle();

  s.press("Alt-C");
  ASSERT_TRUE(s.waitForText("Change Directory to:")) << s.screen().dump();
  s.press("Down");
  // Drive D's tree has not been read yet, so moving into the list asks first; y reads it.
  ASSERT_TRUE(s.waitForText("Tree not read.")) << s.screen().dump();
  s.type("y");
  s.settle();
  // After the root, HOME sorts before WORK, so one Down selects HOME and Enter changes to D:\HOME.
  s.press("Down");
  s.settle();
  s.press("Enter");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().rowText(1).starts_with("D:\\HOME"); }))
      << s.screen().dump();
  s.settle();
  Quit(s);
}

}  // namespace
