// Copy in a real pseudo-terminal: three tagged files to another drive keep
// their dates, and the destination prompt offers the last directory again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

using e2e::TempDir;

// Drives C and D are mapped to two scratch directories, and the program starts with C as its
// directory.
TEST(CopyEndToEnd, ShouldCopyThreeTaggedFilesWithTheirDatesAndOfferTheDirectoryAgain) {
  TempDir c, d;
  fs::create_directories(d.path / "dest");
  // The date lies 400 days back, so a copy that took the current time would fail the date checks.
  const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    std::ofstream(c.path / name) << "contents of " << name;
    fs::last_write_time(c.path / name, when);
  }
  e2e::Session s({.argv = {e2e::BuildPath("zapt")},
                  .env = {{"ZAPT_DRIVES", "C=" + c.path.string() + ",D=" + d.path.string()}},
                  .cwd = c.path.string()});
  ASSERT_TRUE(s.waitForText("Press Any Key to Continue...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("c");
  ASSERT_TRUE(s.waitForText("(O)verwrite")) << s.screen().dump();
  s.type("m");
  ASSERT_TRUE(s.waitForText("Copy Multiple Files:")) << s.screen().dump();
  s.type("   ");
  // Letting the three blanks take effect before Enter keeps them from arriving together with it.
  s.settle();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Destination:   Select Drive")) << s.screen().dump();
  s.type("d");
  ASSERT_TRUE(s.waitForText("Directory Name:")) << s.screen().dump();
  s.type("\\DEST");
  s.press("Enter");
  // Waits for both the last file on disk and the menu's return.
  ASSERT_TRUE(s.waitFor([&] {
    return fs::exists(d.path / "dest" / "c.txt") && s.screen().contains("Select:");
  })) << s.screen().dump();
  // The last copy's date is set as it is closed.
  s.waitFor([&] { return fs::last_write_time(d.path / "dest" / "c.txt") == when; });
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    std::ifstream in(d.path / "dest" / name);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, std::string("contents of ") + name);
    EXPECT_EQ(fs::last_write_time(d.path / "dest" / name), when) << name;
  }

  s.type("c");
  ASSERT_TRUE(s.waitForText("(O)verwrite")) << s.screen().dump();
  s.type("f");
  ASSERT_TRUE(s.waitForText("Copy File")) << s.screen().dump();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Destination:   Select Drive")) << s.screen().dump();
  s.type("d");
  ASSERT_TRUE(s.waitForText("Directory Name:")) << s.screen().dump();
  // The directory typed for the first copy is offered again at the same prompt.
  EXPECT_TRUE(s.waitForText("\\DEST")) << s.screen().dump();
  s.press("Esc");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  // Only a normal exit is checked, not its code.
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
}

}  // namespace
