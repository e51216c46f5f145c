// The Utilities submenu in a real pseudo-terminal: read-only and a time
// stamp set through Attributes reach the file, and Compare finds two copies
// on another drive the same.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

using e2e::TempDir;

// POSIX stat gives the raw write bits and st_mtim directly.
struct stat StatOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st;
}

TEST(UtilitiesEndToEnd, ShouldSetReadOnlyAndATimeThenCompareTwoCopies) {
  TempDir c, d;
  for (const char* name : {"a.txt", "b.txt"}) {
    std::ofstream(c.path / name) << "contents of " << name;
    std::ofstream(d.path / name) << "contents of " << name;
  }
  fs::permissions(c.path / "a.txt", fs::perms(0644));
  e2e::Session s({.argv = {e2e::BuildPath("zapt")},
                  .env = {{"ZAPT_DRIVES", "C=" + c.path.string() + ",D=" + d.path.string()}},
                  .cwd = c.path.string()});
  ASSERT_TRUE(s.waitForText("Press Any Key to Continue...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("u");
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();
  s.type("a");
  ASSERT_TRUE(s.waitForText("(A)rchive (H)idden")) << s.screen().dump();
  // The attribute line on row 24 shows the first file. Its name sits in columns 2 to 6 and its
  // read-only state in 39 onward.
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(24, 2, 6) == "A.TXT"; })) << s.screen().dump();
  EXPECT_EQ(s.screen().text(24, 39, 40), "No");

  s.type("r");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(24, 39, 41) == "Yes"; })) << s.screen().dump();
  EXPECT_EQ(StatOf(c.path / "a.txt").st_mode & 0222, 0u);

  s.type("t");
  ASSERT_TRUE(s.waitForText("Enter Time in HH:MM:SS Format")) << s.screen().dump();
  // The time is typed as HHMMSS without colons, and the screen shows it back as 10:15:00.
  s.type("101500");
  ASSERT_TRUE(s.waitForText("Is This Correct ?")) << s.screen().dump();
  s.type("y");
  ASSERT_TRUE(s.waitForText("(T)ime 10:15:00")) << s.screen().dump();
  // The time was entered as local time, so the stamp is broken down with localtime_r before
  // comparing its fields.
  const time_t stamp = StatOf(c.path / "a.txt").st_mtim.tv_sec;
  std::tm tm{};
  localtime_r(&stamp, &tm);
  EXPECT_EQ(tm.tm_hour, 10);
  EXPECT_EQ(tm.tm_min, 15);
  EXPECT_EQ(tm.tm_sec, 0);

  s.type("q");
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();
  s.type("c");
  ASSERT_TRUE(s.waitForText("Compare Multiple Files:")) << s.screen().dump();
  // Two spaces, one for each of the two files, then settle so both land before Enter starts the
  // compare.
  s.type("  ");
  s.settle();
  s.press("Enter");
  ASSERT_TRUE(s.waitForText("Destination:   Select Drive")) << s.screen().dump();
  s.type("d");
  ASSERT_TRUE(s.waitForText("Directory Name:")) << s.screen().dump();
  // A backslash names drive D's root, where the copies were written.
  s.type("\\");
  s.press("Enter");
  // Both compared; the last verdict stays under the submenu.
  ASSERT_TRUE(s.waitFor([&] {
    // Row 22 keeps the last verdict after the submenu returns.
    return s.screen().text(22, 1, 8) == " File OK" && s.screen().contains("Utilities SubMenu:");
  })) << s.screen().dump();

  s.press("Esc");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
}

}  // namespace
