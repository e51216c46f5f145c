#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

// The host file a DOS name became, whatever its case.
fs::path host_file(const fs::path& dir, std::string name) {
  if (fs::exists(dir / name)) return dir / name;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return dir / name;
}

class ZawFiles : public ::testing::Test {
 protected:
  ZawFiles() {
    dir = fs::temp_directory_path() /
          ("zaw_files_e2e_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "SRC.TXT", std::ios::binary) << "hello\r\nworld\r\n";
  }
  ~ZawFiles() override { fs::remove_all(dir); }
  Options options(const std::string& file) { return ZawIn(dir, {file}); }
  // Text comes in through Read file (^K^R): it works without the typing
  // commands and leaves the text modified, as typing does.
  void merge_source(Session& s) {
    s.send("\x0b\x12");
    ASSERT_TRUE(s.waitForText("Read file")) << s.screen().dump();
    s.send("SRC.TXT\r");
    ASSERT_TRUE(s.waitForText("world")) << s.screen().dump();
  }
  fs::path dir;
};

TEST_F(ZawFiles, SavesANewFileAsDosTextThenKeepsTheOldOneAsBak) {
  Session s(options("NOTES.TXT"));
  ASSERT_TRUE(s.waitForText("NOTES.TXT")) << s.screen().dump();
  s.settle(200);
  s.type("hello\rworld");
  ASSERT_TRUE(s.waitForText("world")) << s.screen().dump();
  s.send("\x0b\x13");  // ^K^S
  const auto saved = [&](const char* name, const std::string& text) {
    return s.waitFor([&] { return read_file(host_file(dir, name)) == text; });
  };
  EXPECT_TRUE(saved("NOTES.TXT", "hello\r\nworld\x1A")) << s.screen().dump();
  const fs::path notes = host_file(dir, "NOTES.TXT");
  ASSERT_TRUE(fs::exists(notes)) << s.screen().dump();
  EXPECT_EQ(read_file(notes), "hello\r\nworld\x1A");
  s.type("!");
  s.send("\x0b\x13");
  EXPECT_TRUE(saved("NOTES.TXT", "hello\r\nworld!\x1A")) << s.screen().dump();
  EXPECT_EQ(read_file(host_file(dir, "NOTES.BAK")), "hello\r\nworld\x1A");
  EXPECT_EQ(read_file(notes), "hello\r\nworld!\x1A");
  s.send("\x0b\x11");  // ^K^Q: nothing unsaved, so no question
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
}

TEST_F(ZawFiles, ReadFileMergesAndQuitAllAsksAboutTheChange) {
  Session s(options("NOTES.TXT"));
  ASSERT_TRUE(s.waitForText("NOTES.TXT")) << s.screen().dump();
  s.settle(200);
  merge_source(s);
  s.send("\x0b\x11");
  ASSERT_TRUE(s.waitForText("not saved. Save? (Y/N)")) << s.screen().dump();
  s.type("y");
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
  EXPECT_EQ(read_file(host_file(dir, "NOTES.TXT")), "\r\nhello\r\nworld\x1A");
}

// A large file shows at once and the rest comes in while the editor waits;
// a key pressed before then still acts on the whole file.
TEST_F(ZawFiles, ALargeFileShowsAtOnceAndIsSavedWhole) {
  std::string body;
  int lines = 0;
  for (; body.size() < (3u << 20); ++lines) body += "line " + std::to_string(lines) + "\n";
  std::ofstream(dir / "BIG.TXT", std::ios::binary) << body;
  Options o = options("BIG.TXT");
  o.env[1] = {"ZAW_HEAP", "64M"};
  Session s(o);
  ASSERT_TRUE(s.waitForText("line 0")) << s.screen().dump();
  s.type("Z");
  s.send("\x0b\x13");  // ^K^S
  ASSERT_TRUE(s.waitForText("Zline 0")) << s.screen().dump();
  EXPECT_TRUE(s.waitFor([&] { return read_file(dir / "BIG.TXT") == "Z" + body; }))
      << s.screen().dump();
  EXPECT_EQ(read_file(dir / "BIG.TXT"), "Z" + body);
  s.send("\x11\x03");  // ^Q^C: the end of the file
  ASSERT_TRUE(s.waitForText("line " + std::to_string(lines - 1))) << s.screen().dump();
  s.send("\x0b\x11");
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
}

TEST_F(ZawFiles, AClosedTerminalLeavesTheUnsavedTextInARescueFile) {
  std::ofstream(dir / "WORK.TXT", std::ios::binary) << "saved\n";
  Session s(options("WORK.TXT"));
  ASSERT_TRUE(s.waitForText("saved")) << s.screen().dump();
  merge_source(s);
  s.signal(SIGHUP);
  EXPECT_NE(s.waitExit(5000), -1);
  EXPECT_EQ(read_file(dir / "WORK.TXT"), "saved\n") << "the file itself is not touched";
  EXPECT_EQ(read_file(dir / "WORK.TXT.zaw-rescue"), "saved\nhello\nworld\n");
  EXPECT_TRUE(s.modes().c_lflag & ICANON) << "the terminal is given back";
}

// Host paths on the command line open the file they name, through the
// drive map, and a save changes that file only.
TEST_F(ZawFiles, HostPathsOnTheCommandLineOpenAndSaveTheirFile) {
  fs::create_directories(dir / "sub");
  fs::create_directories(dir / "other");
  std::ofstream(dir / "sub" / "abcdefghij.txt", std::ios::binary) << "long\n";
  std::ofstream(dir / "sub" / "abcdefgh.txt", std::ios::binary) << "eight\n";
  struct Case {
    const char* what;
    std::string arg;
    fs::path cwd;
    fs::path file;
    std::string shows;
  } cases[] = {
      {"absolute", (dir / "sub" / "abcdefghij.txt").string(), dir, dir / "sub" / "abcdefghij.txt",
       "long"},
      {"relative, up and down", "../sub/abcdefgh.txt", dir / "other", dir / "sub" / "abcdefgh.txt",
       "eight"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = read_file(c.file);
    Options o = options(c.arg);
    o.cwd = c.cwd.string();
    Session s(o);
    ASSERT_TRUE(s.waitForText(c.shows)) << s.screen().dump();
    s.settle(200);
    s.type("X");
    s.send("\x0b\x13");  // ^K^S
    EXPECT_TRUE(s.waitFor([&] { return read_file(c.file) == "X" + before; })) << s.screen().dump();
    s.send("\x0b\x11");  // ^K^Q: saved, so no question
    EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
  }
  EXPECT_EQ(read_file(dir / "sub" / "abcdefghij.txt"), "Xlong\n");
  EXPECT_EQ(read_file(dir / "sub" / "abcdefgh.txt"), "Xeight\n");
}

// A Makefile opened by its host path and saved after one edit keeps the
// tabs of every other line: make still reads it.
TEST_F(ZawFiles, SavingAMakefileChangesOnlyTheEditedLine) {
  const fs::path makefile = dir / "Makefile";
  const std::string before = "all: zaw\n\tcc -o zaw main.c\t# build\n\nclean:\n\trm -f zaw  \n";
  std::ofstream(makefile, std::ios::binary) << before;
  Session s(options(makefile.string()));
  ASSERT_TRUE(s.waitForText("cc -o zaw")) << s.screen().dump();
  s.settle(200);
  s.send("\x18\x18");  // ^X ^X: down to the empty line
  s.type("# note");
  ASSERT_TRUE(s.waitForText("# note")) << s.screen().dump();
  s.send("\x0b\x13");  // ^K^S
  const std::string want = "all: zaw\n\tcc -o zaw main.c\t# build\n# note\nclean:\n\trm -f zaw  \n";
  EXPECT_TRUE(s.waitFor([&] { return read_file(makefile) == want; }))
      << read_file(makefile) << s.screen().dump();
  s.send("\x0b\x11");  // ^K^Q: saved, so no question
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
}

TEST_F(ZawFiles, APathOutsideEveryDriveIsSaidAndTheEditorStillStarts) {
  Session s(options("/zapt-nowhere/notes.txt"));
  ASSERT_TRUE(s.waitForText("outside every drive")) << s.screen().dump();
  s.send("\x1b");
  ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
  s.send("\x0b\x11");
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
  EXPECT_FALSE(fs::exists(dir / "notes.txt"));
}

// Names on the command line open exactly the file they name: the row's
// file gets the typed X, its decoy keeps its bytes.
TEST_F(ZawFiles, CommandLineNamesOpenTheirOwnFile) {
  struct Case {
    const char* what;
    const char* arg;
    const char* file;
    const char* decoy;
  } cases[] = {
      {"a long host name, not its 8.3 cut", "abcdefghij.txt", "abcdefghij.txt", "abcdefgh.txt"},
      {"the exact one of two case variants", "readme.txt", "readme.txt", "README.TXT"},
      {"a regular file with a device's name", "nul.txt", "nul.txt", "abcdefgh.txt"},
      {"a host name with a blank, not its first word", "my notes.txt", "my notes.txt", "my"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir / c.file, std::ios::binary) << "mine\n";
    std::ofstream(dir / c.decoy, std::ios::binary) << "decoy\n";
    Session s(options(c.arg));
    ASSERT_TRUE(s.waitForText("mine")) << s.screen().dump();
    s.settle(200);
    s.type("X");
    s.send("\x0b\x13");  // ^K^S
    EXPECT_TRUE(s.waitFor([&] { return read_file(dir / c.file) == "Xmine\n"; }))
        << s.screen().dump();
    EXPECT_EQ(read_file(dir / c.decoy), "decoy\n");
    s.send("\x0b\x11");
    EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
    fs::remove(dir / c.file);
    fs::remove(dir / c.decoy);
  }
}

// ^K^X answered with a device's name: the text goes out, is not saved,
// and the editor neither exits nor forgets it.
TEST_F(ZawFiles, SavingToADeviceLeavesTheTextUnsaved) {
  Session s(ZawIn(dir, {}));
  ASSERT_TRUE(s.waitForText("NONAME")) << s.screen().dump();
  s.settle(200);
  s.type("keep me");
  ASSERT_TRUE(s.waitForText("keep me")) << s.screen().dump();
  s.send("\x0b\x18");  // ^K^X
  ASSERT_TRUE(s.waitForText("File Name to Write to")) << s.screen().dump();
  s.send("nul.txt\r");
  ASSERT_TRUE(s.waitForText("Written to a device")) << s.screen().dump();
  s.send("\x1b");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().dump().find("Written to") == std::string::npos; }))
      << s.screen().dump();
  s.send("\x0b\x11");  // ^K^Q still asks
  ASSERT_TRUE(s.waitForText("NONAME not saved")) << s.screen().dump();
  s.send("n");
  EXPECT_NE(s.waitExit(5000), -1) << s.screen().dump();
}

}  // namespace
}  // namespace e2e
