// Scanning real temporary drives, looking paths up, and the Linux cases a
// walk must survive.
#include "shell/tree/directory_tree.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "tests/shell/tree/tree_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using treetest::TreeTest;
using List = std::vector<std::string>;

TEST_F(TreeTest, ShouldGiveLevelCountTwoForADriveWithoutSubdirectories) {
  drive.file("a.txt", 3);
  // With only a file below the root, the scan yields the root alone at depth 0, and the level
  // count is that depth plus two, which the deeper trees below also follow.
  ASSERT_TRUE(ScanTree('C'));
  EXPECT_EQ(directoryTree.last, 0);
  EXPECT_EQ(directoryTree.levelCount, 2);
  EXPECT_EQ(Entries(), (List{"0:\\"}));
  EXPECT_TRUE(treeState.loaded);
  EXPECT_EQ(treeState.drive, 'C');
  // The scan's progress message on row 22 has been cleared by the time the scan returns.
  EXPECT_EQ(m.text(22, 1, 80), std::string(80, ' '));  // the message is gone
}

TEST_F(TreeTest, ShouldListDirectoriesInPreOrderWithDotNamesHiddenAndNoFiles) {
  // The paths are given out of order, so the expected list checks that siblings come out sorted by
  // name whatever order the host directory gives them in.
  Dirs({"b/x/deep", "a", "b/w", ".git/objects"});
  drive.file("b/file.txt", 1);
  drive.file("a/other", 1);
  ASSERT_TRUE(ScanTree('C'));
  // Deepest directory at depth 3: level count 5.
  EXPECT_EQ(directoryTree.levelCount, 5);
  // Eight entries: the root, .GIT, OBJECTS, A, B, W, X and DEEP; the two files add none.
  ASSERT_EQ(directoryTree.last, 7);
  EXPECT_EQ(directoryTree.depths[1], 1);
  EXPECT_NE(directoryTree.names[1][0], '.');
  EXPECT_EQ(directoryTree.attributes[1] & 0x12, 0x12);  // the dot directory, hidden
  // The second entry is taken from the result itself because its name is not a leading dot, so
  // only its place and depth are checked here.
  EXPECT_EQ(Entries(),
            (List{"0:\\", Entries()[1], "2:OBJECTS", "1:A", "1:B", "2:W", "2:X", "3:DEEP"}));
  EXPECT_EQ(directoryTree.attributes[3], 0x10);
}

// Every index below comes from the pre-order list asserted first, so a change in sort order moves
// all the expected numbers.
TEST_F(TreeTest, ShouldLookUpEachComponentInsideThePreviousOnesSubtree) {
  Dirs({"a/p", "b/q", "b/a/p"});
  ASSERT_TRUE(ScanTree('C'));
  ASSERT_EQ(Entries(), (List{"0:\\", "1:A", "2:P", "1:B", "2:A", "3:P", "2:Q"}));
  // The current directory becomes C:\B so that the relative cases resolve from index 3: Q gives 6,
  // A\P gives 5 and ..\A gives 1.
  ASSERT_EQ(::dos::ChangeDirectory("C:\\B"), 0);
  const struct {
    const char* path;
    int index;
  } cases[] = {
      {"C:\\", 0}, {"\\", 0},         {"C:\\A", 1},  {"\\A\\P", 2},   {"C:\\B\\A\\P", 5},
      {"Q", 6},    {"A\\P", 5},       {"..\\A", 1},  {"\\A\\Q", -1},  // Q lives under B only
      {"\\Z", -1}, {"\\B\\Q\\X", -1}, {"D:\\A", -1}, {"c:\\b\\q", 6},
  };
  for (const auto& c : cases) EXPECT_EQ(TreeIndexOfPath(c.path), c.index) << c.path;
  // Turning every index into a path and back must give the same index, which also covers the two
  // entries named P at different depths.
  for (int i = 0; i <= directoryTree.last; ++i)
    EXPECT_EQ(TreeIndexOfPath(TreePathOfIndex(i)), i) << TreePathOfIndex(i);
  EXPECT_EQ(TreePathOfIndex(5), "\\B\\A\\P");
  EXPECT_EQ(TreePathOfIndex(0), "\\");

  // The rename only changes the in-memory name, so lookups by the old name fail while the subtree
  // below stays where it was.
  RenameTreeEntry(3, "NEW");  // as Name and the Tree window do
  EXPECT_EQ(TreeIndexOfPath("\\NEW\\Q"), 6);
  EXPECT_EQ(TreeIndexOfPath("\\B"), -1);

  // After a reset every lookup gives -1, the same answer as for a path that is not in the tree.
  ResetTree();
  EXPECT_EQ(TreeIndexOfPath("\\A"), -1);  // no tree of the drive
}

TEST_F(TreeTest, ShouldRemoveAndInsertEntriesKeepingTheOrder) {
  Dirs({"a/p", "b"});
  ASSERT_TRUE(ScanTree('C'));
  // The new child of B goes after B's last descendant at depth 2, keeping pre-order.
  ASSERT_TRUE(InsertTreeChild(3, "NEW", 0x10));
  EXPECT_EQ(Entries(), (List{"0:\\", "1:A", "2:P", "1:B", "2:NEW"}));
  // Removing A also drops its subtree P, and the later entries shift down by two, so B moves from
  // index 3 to 1.
  RemoveTreeEntry(1);
  EXPECT_EQ(Entries(), (List{"0:\\", "1:B", "2:NEW"}));
  EXPECT_EQ(TreeIndexOfPath("\\B\\NEW"), 2);
}

// Links are listed but never followed, so a loop or a link to / ends.
TEST_F(TreeTest, ShouldListLinksAndNotEnterThem) {
  Dirs({"loop/inner"});
  // BACK points to its own parent and ROOT to /, so following either would recurse or walk the
  // whole host.
  fs::create_directory_symlink("..", drive.root() / "loop" / "back");
  fs::create_directory_symlink("/", drive.root() / "root");
  ASSERT_TRUE(ScanTree('C'));
  EXPECT_EQ(Entries(), (List{"0:\\", "1:LOOP", "2:BACK", "2:INNER", "1:ROOT"}));
  // The links appear as depth-2 and depth-1 leaves, and the deepest level stays 2, giving a level
  // count of 4.
  EXPECT_EQ(directoryTree.levelCount, 4);
}

TEST_F(TreeTest, ShouldListAMountPointWithoutEnteringIt) {
  Dirs({"mnt", "z"});
  const fs::path mnt = drive.root() / "mnt";
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a tmpfs needs root";
  // INSIDE exists only on the mounted tmpfs, so its absence from the list shows the walk did not
  // cross the mount.
  fs::create_directories(mnt / "inside");
  const bool ok = ScanTree('C');
  // The tmpfs is unmounted before any assertion, so a failed check cannot leave it mounted over
  // the temporary drive.
  umount(mnt.c_str());
  ASSERT_TRUE(ok);
  EXPECT_EQ(Entries(), (List{"0:\\", "1:MNT", "1:Z"}));
}

TEST_F(TreeTest, ShouldListAnUnreadableDirectoryAndGoOn) {
  Dirs({"locked/hidden", "open/sub"});
  chmod((drive.root() / "locked").c_str(), 0);
  // A process with root rights ignores the zero mode, so the test can only run when access really
  // fails.
  if (access((drive.root() / "locked").c_str(), R_OK) == 0) {
    chmod((drive.root() / "locked").c_str(), 0755);
    GTEST_SKIP() << "every directory is readable for this user";
  }
  const bool ok = ScanTree('C');
  // Read permission is put back before the assertions so that cleanup can delete the locked
  // directory.
  chmod((drive.root() / "locked").c_str(), 0755);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Entries(), (List{"0:\\", "1:LOCKED", "1:OPEN", "2:SUB"}));
}

TEST_F(TreeTest, ShouldFailTheScanWhenTheDriveIsAbandoned) {
  ::dos::SetCriticalHandler(
      [](const ::dos::CriticalError&) { return ::dos::CriticalAnswer::Abort; });
  const fs::path gone = drive.root().string() + "-gone";
  fs::rename(drive.root(), gone);
  const bool ok = ScanTree('C');
  // The directory is renamed back before the checks so that the fixture still finds its drive at
  // teardown.
  fs::rename(gone, drive.root());
  EXPECT_FALSE(ok);
  EXPECT_FALSE(treeState.loaded);
  // A failed scan leaves no tree, so even the root cannot be looked up.
  EXPECT_EQ(TreeIndexOfPath("\\"), -1);
}

// Deeper than the level count's byte allows: listed down to the bound.
TEST_F(TreeTest, ShouldStopAddingBelowTheDeepestLevelAndSaySo) {
  fs::path p = drive.root();
  // One chain of 300 nested directories, each at one more depth than its parent, goes far past the
  // bound.
  for (int i = 0; i < 300; ++i) p /= "d";
  fs::create_directories(p);
  std::string shown;
  // The message is captured while the shell waits for a key, since it is cleared once the scan
  // returns.
  m.console.then([&] { shown = m.text(22, 2, 60); });
  ASSERT_TRUE(ScanTree('C'));
  EXPECT_EQ(directoryTree.last, kMaxTreeDepth);
  EXPECT_EQ(directoryTree.depths[static_cast<size_t>(kMaxTreeDepth)], kMaxTreeDepth);
  // Since the level count is the deepest depth plus two, the cap of 255 puts kMaxTreeDepth at 253
  // in this layout.
  EXPECT_EQ(directoryTree.levelCount, 255);
  EXPECT_EQ(shown.substr(0, 14), "Tree Too Deep:");
  EXPECT_EQ(TreeIndexOfPath(TreePathOfIndex(kMaxTreeDepth)), kMaxTreeDepth);
}

TEST_F(TreeTest, ShouldStopAtTheEntryBoundOfALargeDriveAndSaySo) {
  // 70,000 directories on a disk take minutes to make: a tmpfs takes seconds.
  if (mount("tmpfs", drive.root().c_str(), "tmpfs", 0, "size=512m,nr_inodes=200k") != 0)
    GTEST_SKIP() << "mounting a tmpfs needs root";
  struct Unmount {
    std::string path;
    // A lazy detach lets the unmount succeed even if the shell still has the tmpfs open when the
    // test ends.
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{drive.root().string()};
  ::dos::DiskReset();
  for (int i = 0; i < 70000; ++i) {
    char name[16];
    // The names make 70 top directories 000 to 069, each holding 000 to 999, so each top directory
    // takes 1,001 entries in pre-order.
    std::snprintf(name, sizeof name, "%03d/%03d", i / 1000, i % 1000);
    fs::create_directories(drive.root() / name);
  }
  std::string shown;
  m.console.then([&] { shown = m.text(22, 2, 60); });
  ASSERT_TRUE(ScanTree('C'));
  EXPECT_EQ(directoryTree.last, kMaxTreeEntries - 1);
  EXPECT_EQ(shown.substr(0, 15), "Tree Too Large:");
  // \065 sits at index 1 + 65 × 1001 = 66066 − 1000 = 65066, and its child 467 at 65066 + 1 + 467
  // = 65534, which is the last slot the bound leaves.
  EXPECT_EQ(TreePathOfIndex(directoryTree.last), "\\065\\467");
  EXPECT_EQ(TreeIndexOfPath("\\065\\467"), directoryTree.last);
}

}  // namespace
}  // namespace shell
