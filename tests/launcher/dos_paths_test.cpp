/*
 * Tests the launcher's drive map: reading a list of letter=directory entries, naming a host
 * directory by the drive whose root contains it most closely, and resolving DOS paths against a
 * host working directory back to host files.
 */
#include "launcher/dos_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace launcher {
namespace {

namespace fs = std::filesystem;

TEST(DosPaths, ShouldReadTheDriveMap) {
  // Letters are upper-cased, a trailing slash and any ":option" suffix are dropped, and entries
  // with no '=' or a relative directory ("bad", "F=rel") are skipped; a null list gives C at /
  // alone.
  const DriveMap m = DrivesFrom("c=/,D=/home/me/disk/:removable,E=/mnt:label=X,bad,F=rel");
  ASSERT_EQ(m.drives.size(), 3u);
  EXPECT_EQ(m.drives[0], (std::pair<char, std::string>{'C', "/"}));
  EXPECT_EQ(m.drives[1], (std::pair<char, std::string>{'D', "/home/me/disk"}));
  EXPECT_EQ(m.drives[2], (std::pair<char, std::string>{'E', "/mnt"}));
  EXPECT_EQ(DrivesFrom(nullptr).drives, (std::vector<std::pair<char, std::string>>{{'C', "/"}}));
}

TEST(DosPaths, ShouldNameHostDirectoriesByTheClosestDrive) {
  const DriveMap m = DrivesFrom("C=/,D=/srv/data");
  EXPECT_EQ(HostToDos(m, "/"), "C:\\");
  EXPECT_EQ(HostToDos(m, "/usr/local"), "C:\\USR\\LOCAL");
  EXPECT_EQ(HostToDos(m, "/srv/data"), "D:\\");
  EXPECT_EQ(HostToDos(m, "/srv/data/Tools"), "D:\\TOOLS");
  // "/srv/database" shares the characters of "/srv/data" but not a whole path component, so it
  // falls back to C.
  EXPECT_EQ(HostToDos(m, "/srv/database"), "C:\\SRV\\DATABASE");
  // A host name with a space has no DOS form, so nothing is returned.
  EXPECT_EQ(HostToDos(m, "/srv/data/a b"), std::nullopt);
  EXPECT_EQ(HostToDos(DrivesFrom("D=/srv"), "/home"), std::nullopt);
}

TEST(DosPaths, ShouldFindProgramsFromTheCurrentDirectory) {
  char tmpl[] = "/tmp/zdXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string root = tmpl;
  fs::create_directories(root + "/sub/Tools");
  std::ofstream(root + "/sub/Tools/run.sh") << "";
  const DriveMap m = DrivesFrom(("C=/,D=" + root).c_str());
  const std::string cwd = root + "/sub";
  // The relative DOS path is resolved from the working directory and matches "Tools" and "run.sh"
  // whatever their case.
  EXPECT_EQ(DosToHost(m, "TOOLS\\RUN.SH", cwd), root + "/sub/Tools/run.sh");
  EXPECT_EQ(DosToHost(m, "D:\\SUB\\TOOLS\\RUN.SH", "/"), root + "/sub/Tools/run.sh");
  EXPECT_EQ(DosToHost(m, "\\SUB\\NEW.EXE", cwd), root + "/sub/NEW.EXE");  // missing: as written
  // Three ".." steps from D:\SUB climb no higher than D's root, which is root.
  EXPECT_EQ(DosToHost(m, "..\\..\\..\\x", cwd), root + "/x");  // .. stops at the drive root
  EXPECT_EQ(DosToHost(m, "Q:\\x", cwd), "");
  fs::remove_all(root);
}

}  // namespace
}  // namespace launcher
