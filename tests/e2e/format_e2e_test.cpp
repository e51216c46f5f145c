// Format and Makedirectory for real: zapt under zapt!, the stand-in FORMAT
// emptying a removable drive and labelling it, then a new directory on it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

// The drive holds a subdirectory, a read-only file and a symbolic link to a file outside it. The
// format must empty the drive without touching the link's target.
TEST(FormatEndToEnd, ShouldEmptyAndLabelARemovableDriveThenMakeADirectoryOnIt) {
  e2e::TempDir dir;
  const fs::path disk = dir.path / "disk", home = dir.path / "home", c = dir.path / "c";
  for (const fs::path& p : {disk / "sub", home, c}) fs::create_directories(p);
  std::ofstream(disk / "file.txt") << "data";
  std::ofstream(disk / "sub" / "inner.txt") << "inner";
  std::ofstream(disk / "readonly.txt") << "ro";
  // The read-only file checks that removal does not stop at files without write permission.
  fs::permissions(disk / "readonly.txt", fs::perms(0444));
  std::ofstream(dir.path / "outside.txt") << "outside";
  fs::create_symlink(dir.path / "outside.txt", disk / "link");

  // Drive A is marked removable and C maps to the scratch root. The home and label settings are
  // kept inside the scratch directory.
  e2e::Session s(
      {.argv = {e2e::BuildPath("zapt!")},
       .env = {{"ZAPT_DRIVES", "A=" + disk.string() + ":removable,C=" + dir.path.string()},
               {"ZAPT_HOME", home.string()},
               {"ZAPT_LABELS", (dir.path / "labels").string()}},
       .cwd = c.string()});
  ASSERT_TRUE(s.waitForText("Version 4.33")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("u");
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();
  s.type("f");
  ASSERT_TRUE(s.waitForText("Format Which Disk ?")) << s.screen().dump();
  s.type("a");
  ASSERT_TRUE(s.waitForText("Do You Wish the Operating System")) << s.screen().dump();
  s.type("n");
  ASSERT_TRUE(s.waitForText("Do You Want to Add a Volume Label")) << s.screen().dump();
  s.type("y");

  ASSERT_TRUE(s.waitForText("Proceed with Format (Y/N)?")) << s.screen().dump();
  // Nothing is removed before the format is confirmed.
  EXPECT_TRUE(fs::exists(disk / "file.txt"));
  // The second confirmation is answered with a line, and Enter follows the label in the same way.
  s.type("y\r");
  ASSERT_TRUE(s.waitForText("Volume label (11 characters, ENTER for none)?")) << s.screen().dump();
  s.type("TESTDISK\r");
  ASSERT_TRUE(s.waitForText("Press any key to return to ZAPT!")) << s.screen().dump();
  EXPECT_TRUE(fs::is_empty(disk));
  // The link itself is gone with the rest of the drive, while the file it points to is kept.
  EXPECT_TRUE(fs::exists(dir.path / "outside.txt"));
  // The settle lets the output of the finished format arrive before the key that returns.
  s.settle(200);
  s.type(" ");
  // The return is complete only once the alternate screen and the menu are both back.
  ASSERT_TRUE(s.waitFor([&] { return s.screen().altScreen() && s.screen().contains("Select:"); }))
      << s.screen().dump();
  s.settle();

  s.type("d");
  ASSERT_TRUE(s.waitForText("Select Disk Drive To Use:")) << s.screen().dump();
  s.type("a");
  // The new label appears on row 1, columns 68 to 75, and the drive's path at the start of the
  // same row.
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(1, 68, 75) == "TESTDISK"; }))
      << s.screen().dump();
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(1, 1, 3) == "A:\\"; })) << s.screen().dump();
  // The drive change ends by dropping keys typed ahead of its last screen.
  s.settle();

  s.type("u");
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();
  s.type("m");
  ASSERT_TRUE(s.waitForText("Make a New Subdirectory")) << s.screen().dump();
  s.type("NEWDIR\r");
  ASSERT_TRUE(s.waitForText("Is this Correct ?")) << s.screen().dump();
  s.type("y");
  // The new directory is listed on row 3 from column 3, and on disk it is created under the
  // lowercase name.
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(3, 3, 8) == "NEWDIR"; })) << s.screen().dump();
  EXPECT_TRUE(fs::is_directory(disk / "newdir"));
}

}  // namespace
