// The directory tree in a real terminal: the Tree window changes directory,
// Copy's directory field lists another drive's tree, and a drive marked for
// tree files gets one at the first start that a restart through the
// launcher keeps and the final Quit removes.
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

// A configuration without the sign-on screen, reading drive C's tree.
void WriteConfig(const fs::path& home) {
  shell::ConfigRecord c;
  shell::FillConfigDefaults(c, "C:\\");
  c.signOn = 0;
  c.treeFlags[2] = 1;
  std::string bytes(sizeof c, '\0');
  std::memcpy(bytes.data(), &c, sizeof c);
  std::ofstream(home / "ZAPT!.cfg", std::ios::binary) << bytes;
}

bool TreeFileThere(const fs::path& home) {
  for (const auto& e : fs::directory_iterator(home))
    if (e.path().filename() == "ZAPT!.C" || e.path().filename() == "zapt!.c") return true;
  return false;
}

TEST(TreeEndToEnd, ShouldChangeDirectoryFromTheTreeAndListAnotherDrivesTreeInCopy) {
  e2e::TempDir c, d;
  const fs::path home = d.path / "home";  // the start-up directory, on drive D
  fs::create_directories(home);
  fs::create_directories(c.path / "alpha");
  fs::create_directories(c.path / "beta");
  fs::create_directories(d.path / "alpha");
  std::ofstream(c.path / "alpha" / "file.txt") << "tree";
  WriteConfig(home);
  e2e::Session s({.argv = {e2e::BuildPath("zapt!")},
                  .env = {{"ZAPT_DRIVES", "C=" + c.path.string() + ",D=" + d.path.string()},
                          {"ZAPT_HOME", home.string()}},
                  .cwd = c.path.string()});
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  EXPECT_TRUE(s.waitFor([&] { return TreeFileThere(home); }));
  s.settle();

  s.type("t");
  ASSERT_TRUE(s.waitForText("Tree of 3 Directories")) << s.screen().dump();
  s.press("Down");
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("C:\\ALPHA")) << s.screen().dump();
  ASSERT_TRUE(s.waitForText("FILE")) << s.screen().dump();
  s.settle();
  s.press("Down");  // from ".." to the file
  s.settle();

  s.type("c");
  ASSERT_TRUE(s.waitForText("(O)verwrite")) << s.screen().dump();
  s.type("f");
  ASSERT_TRUE(s.waitForText("Copy File")) << s.screen().dump();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Destination:   Select Drive")) << s.screen().dump();
  s.type("d");
  ASSERT_TRUE(s.waitForText("Directory Name:")) << s.screen().dump();
  s.press("Down");
  ASSERT_TRUE(s.waitForText("Tree not read.")) << s.screen().dump();
  s.type("y");
  ASSERT_TRUE(s.waitForText("Tree of 3 Directories")) << s.screen().dump();
  s.press("Down");
  ASSERT_TRUE(s.waitForText("[\\ALPHA")) << s.screen().dump();
  s.press("Enter");
  ASSERT_TRUE(s.waitFor([&] { return fs::exists(d.path / "alpha" / "file.txt"); }))
      << s.screen().dump();
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.settle();

  // A command run through the launcher ends this shell and starts a new
  // one: the tree file must survive that restart; only the final Quit
  // removes it.
  s.type("r");
  ASSERT_TRUE(s.waitForText("Enter DOS Command:")) << s.screen().dump();
  s.type("true\r");
  ASSERT_TRUE(s.waitForText("Press any key to return to ZAPT!")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  EXPECT_TRUE(TreeFileThere(home));
  s.settle();

  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_FALSE(TreeFileThere(home));  // not marked to be kept
}

}  // namespace
