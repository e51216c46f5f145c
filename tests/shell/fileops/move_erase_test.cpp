// Move and Erase on real temporary directories mapped as drives C and D.
#include "shell/fileops/move_erase.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/read_directory.h"
#include "shell/fileops/copy.h"
#include "shell/tree/directory_tree.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::ShellRig;

// Returns the 1-based table index of the entry with this name, or 0 when no entry has it.
int Index(const std::string& name) {
  for (int i = 1; i <= dirTable.entryCount; ++i)
    if (EntryFileName(i) == name) return i;
  return 0;
}

// Seconds of the host's modification time.
time_t MTime(const fs::path& p) {
  struct stat st;
  // 0 on failure, so a missing file fails any check against the fixed stamp.
  return stat(p.c_str(), &st) == 0 ? st.st_mtim.tv_sec : 0;
}

// Whole file read in binary, so exact bytes can be compared.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Fixture: C holds WORK and D holds OUT; the disk-space and compare hooks are put back to the real
// functions in SetUp and TearDown, so one test's stubs never reach another.
class MoveErase : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    d = rig.drive.path().string() + "-d";
    fs::create_directories(d / "out");
    fs::create_directories(work());
    ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + d.string());
    diskSpaceSource = ::dos::GetDiskSpace;
    moveCompare = CompareFiles;
    // Cleared so each test sees only whether its own command set it.
    directoryChanged = false;
  }
  void TearDown() override {
    diskSpaceSource = ::dos::GetDiskSpace;
    moveCompare = CompareFiles;
    std::error_code ec;
    fs::remove_all(d, ec);
  }
  fs::path work() const { return rig.drive.path() / "work"; }
  // The rig is not started in SetUp: tests write their files first, so the shell's first read
  // lists them.
  void Start() {
    ::dos::ChangeDirectory("C:\\WORK");
    rig.start();
  }
  // After files change behind the shell, the disk is reset and WORK read again so dirTable matches
  // the host.
  void Reread() {
    ::dos::DiskReset();
    ::dos::ChangeDirectory("C:\\WORK");
    ReadDirectory();
  }
  void Work(const std::string& name, const std::string& bytes) {
    std::ofstream(work() / name, std::ios::binary) << bytes;
    // UTIME_OMIT keeps the access time; the modification time becomes 700000000 seconds, the stamp
    // tests check after a move.
    struct timespec times[2] = {{0, UTIME_OMIT}, {700000000, 0}};
    utimensat(AT_FDCWD, (work() / name).c_str(), times, 0);
  }
  // Tags entries by their listed name; an absent name fails the test here instead of tagging
  // nothing.
  void Tag(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const int i = Index(n);
      ASSERT_GT(i, 0) << n;
      dirTable.entries[i]->tagged = 1;
    }
  }
  // The screen as the user sees it now.
  std::string Prompt() const {
    std::string text;
    // Screen rows 1 to 25, one line each.
    for (int r = 1; r <= 25; ++r) text += testing::Utf8(rig.m.row(r)) + "\n";
    return text;
  }
  // Looks at the prompt area each time the program waits for a key.
  void Watch(std::string& into) {
    // `into` is captured by reference, so it must outlive the scripted key wait.
    rig.m.console.then([this, &into] { into += Prompt(); });
  }
  // Picks drive D and types the directory OUT.
  void PickOut() { rig.m.console.type("D\\OUT\r"); }

  ShellRig rig;
  fs::path d;
};

TEST_F(MoveErase, ShouldRenameOnTheSameDriveKeepingTheFileAndNeverReplacing) {
  fs::create_directories(rig.drive.path() / "dest");
  Work("a.txt", "alpha");
  Work("b.txt", "beta");
  // A file already in DEST under B.TXT's name, so the rename of B.TXT must be refused.
  std::ofstream(rig.drive.path() / "dest" / "b.txt") << "other";
  struct stat before;
  stat((work() / "a.txt").c_str(), &before);
  Start();
  Tag({"A.TXT", "B.TXT"});
  rig.m.console.type("C\\DEST\r");
  std::string seen;
  Watch(seen);
  // Space dismisses the "Cannot Move" message.
  rig.m.console.key(' ');
  MoveEngine();

  struct stat after;
  ASSERT_EQ(stat((rig.drive.path() / "dest" / "a.txt").c_str(), &after), 0);
  // An unchanged inode shows the file was renamed, not copied.
  EXPECT_EQ(after.st_ino, before.st_ino);  // renamed, nothing copied
  EXPECT_EQ(after.st_mtim.tv_sec, 700000000);
  EXPECT_FALSE(fs::exists(work() / "a.txt"));
  // Onto an existing file: both stay as they were.
  EXPECT_NE(seen.find("Cannot Move this File, File Probably Exists in Destination.  Hit any key"),
            std::string::npos)
      << seen;
  EXPECT_EQ(Slurp(work() / "b.txt"), "beta");
  EXPECT_EQ(Slurp(rig.drive.path() / "dest" / "b.txt"), "other");
  EXPECT_TRUE(directoryChanged);
}

// A long host name is the file's name: a move on one drive keeps it, as a
// copy does, rather than giving the file its alias as a name.
TEST_F(MoveErase, ShouldKeepALongHostNameOnTheSameDrive) {
  fs::create_directories(rig.drive.path() / "dest");
  Work("My Long Name.tex", "long");
  Start();
  // Takes the last entry that is not a directory; WORK holds only this one file.
  int i = 0;
  for (int k = 1; k <= dirTable.entryCount; ++k)
    if (!dirTable.entries[k]->isDirectory()) i = k;
  ASSERT_GT(i, 0);
  dirTable.entries[i]->tagged = 1;
  rig.m.console.type("C\\DEST\r");
  MoveEngine();
  EXPECT_EQ(Slurp(rig.drive.path() / "dest" / "My Long Name.tex"), "long");
  EXPECT_FALSE(fs::exists(work() / "My Long Name.tex"));
  // Exactly one entry in DEST: the file was not also written under its alias.
  EXPECT_EQ(
      std::distance(fs::directory_iterator(rig.drive.path() / "dest"), fs::directory_iterator{}),
      1);
}

// One drive can span two file systems (a mount inside it): the rename is
// refused there, and the move goes by copy, compare and erase instead.
TEST_F(MoveErase, ShouldCopyWhereTheRenameCannotCrossAFileSystemOnOneDrive) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting needs root";
  const fs::path mounted = rig.drive.path() / "other";
  fs::create_directories(mounted);
  if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "no tmpfs could be mounted";
  // The destructor unmounts even on an early return, detaching if still busy.
  struct Unmount {
    fs::path at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mounted};
  Work("a.txt", "alpha");
  Work("b.txt", "beta");
  Start();
  Tag({"A.TXT", "B.TXT"});
  std::string seen;
  Watch(seen);
  rig.m.console.type("C\\OTHER\r");
  MoveEngine();
  for (const char* name : {"a.txt", "b.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Slurp(mounted / name), name[0] == 'a' ? "alpha" : "beta");
    // The copy keeps the source's modification time.
    EXPECT_EQ(MTime(mounted / name), 700000000);
    EXPECT_FALSE(fs::exists(work() / name));
  }
  // The refused rename falls back to copying without showing a message.
  EXPECT_EQ(seen.find("Cannot Move this File"), std::string::npos) << seen;
}

TEST_F(MoveErase, ShouldCopyCompareAndEraseAcrossDrives) {
  // 3 << 20 = 3,145,728 bytes of 'b' with one 'x' at offset 12345, so the copy must carry every
  // byte.
  std::string big(3u << 20, 'b');
  big[12345] = 'x';
  Work("big.bin", big);
  Work("c.txt", "see");
  // LINK.TXT is a symbolic link to c.txt; only the link is tagged.
  symlink("c.txt", (work() / "link.txt").c_str());
  Start();
  Tag({"BIG.BIN", "LINK.TXT"});
  PickOut();
  MoveEngine();
  EXPECT_EQ(Slurp(d / "out" / "big.bin"), big);
  EXPECT_EQ(MTime(d / "out" / "big.bin"), 700000000);
  EXPECT_FALSE(fs::exists(work() / "big.bin"));
  // The link's content went over; the link went, never its target.
  EXPECT_EQ(Slurp(d / "out" / "link.txt"), "see");
  EXPECT_FALSE(fs::is_symlink(work() / "link.txt"));
  EXPECT_EQ(Slurp(work() / "c.txt"), "see");
}

TEST_F(MoveErase, ShouldAskBeforeOverwritingEvenInAlwaysMode) {
  Work("a.txt", "new");
  Work("b.txt", "bee");
  std::ofstream(d / "out" / "a.txt") << "old";
  Start();
  // Even in this mode a move stops to ask at an existing destination file.
  session.config->overwriteMode = kAlways;
  Tag({"A.TXT", "B.TXT"});
  PickOut();
  std::string seen;
  Watch(seen);
  // N refuses A.TXT only; B.TXT still moves.
  rig.m.console.key('N');
  MoveEngine();
  EXPECT_NE(seen.find("Overwrite the Destination File ? (Y) or (N)"), std::string::npos) << seen;
  EXPECT_EQ(Slurp(d / "out" / "a.txt"), "old");
  EXPECT_EQ(Slurp(work() / "a.txt"), "new");  // N leaves the source
  EXPECT_EQ(Slurp(d / "out" / "b.txt"), "bee");
  EXPECT_FALSE(fs::exists(work() / "b.txt"));
}

// A long move shows how far the compare has come too, not only the copy.
TEST_F(MoveErase, ShouldShowThePercentageOfALongCompare) {
  // Two identical 3 MiB files, large enough for the compare to show progress.
  Work("a", std::string(3u << 20, 'a'));
  Work("b", std::string(3u << 20, 'a'));
  Start();
  ClearPrompt();
  rig.m.console.advanceOnEachReading(400);
  EXPECT_TRUE(CompareFiles("A", "B"));
  rig.m.console.advanceOnEachReading(0);
  // Columns 74 to 77 of row 23 hold the percentage, which must reach 100% when the compare ends.
  EXPECT_EQ(testing::Utf8(rig.m.row(23)).substr(74, 4), "100%");
}

// Queue of free-byte values for ReportedSpace: each call uses the front, and the last value stays
// for all later calls.
std::vector<uint64_t> reportedFree;
::dos::Result ReportedSpace(char, ::dos::DiskSpace& space) {
  // Reports 1 GiB in total.
  space.totalBytes = 1u << 30;
  space.freeBytes = reportedFree.front();
  if (reportedFree.size() > 1) reportedFree.erase(reportedFree.begin());
  return 0;
}

TEST_F(MoveErase, ShouldEndQuietlyOnEscapeAtTheDiskFullPrompt) {
  Work("a.txt", std::string(5000, 'a'));
  Work("b.txt", "b");
  Start();
  // 100 bytes free, less than A.TXT's 5000, so the move reaches the disk-full prompt.
  reportedFree = {100};
  diskSpaceSource = ReportedSpace;
  Tag({"A.TXT", "B.TXT"});
  PickOut();
  std::string seen;
  Watch(seen);
  rig.m.console.key(kEsc);
  MoveEngine();
  EXPECT_NE(seen.find("Not Enough Room on this Disk"), std::string::npos) << seen;
  // Escape ends the move without the "Move Aborted !" report.
  EXPECT_EQ(Prompt().find("Move Aborted !"), std::string::npos) << Prompt();
  EXPECT_FALSE(fs::exists(d / "out" / "a.txt"));
  EXPECT_FALSE(fs::exists(d / "out" / "b.txt"));
  // B.TXT was never reached, so it stays in WORK.
  EXPECT_TRUE(fs::exists(work() / "b.txt"));
}

// Whatever goes wrong, the source stays byte for byte with its stamp.
TEST_F(MoveErase, ShouldKeepTheSourceWheneverTheMoveIsNotComplete) {
  // 600,000 bytes, more than the 200 KiB file-size limit some rows set.
  const std::string bytes(600000, 's');
  struct Row {
    const char* what;
    std::function<void()> setUp;
    std::string keys;  // after the destination
    rlim_t sizeLimit = 0;
    const char* drive = "D\\OUT\r";
    int killAt = 0;  // 1: SIGKILL during the copy, 2: during the compare
    bool needsRoot = false;
  };
  // Each row sets up one failure, then types the destination and its keys; the source must come
  // out unchanged every time.
  const Row rows[] = {
      {"the destination fills mid-file", [] {}, " ", 200 << 10},
      {"a full small disk",
       [&] {
         // The real 64 KiB tmpfs fills while the stub reports 1 GiB free, so the copy starts and
         // fails on the actual write.
         mount("tmpfs", (d / "out").c_str(), "tmpfs", 0, "size=64k");
         reportedFree = {1u << 30};
         diskSpaceSource = ReportedSpace;
       },
       " ", 0, "D\\OUT\r", 0, true},
      {"a read-only destination directory",
       [&] {
         // Root ignores directory permissions, so as root a read-only mount is used and otherwise
         // mode 0555.
         if (geteuid() == 0)
           mount("tmpfs", (d / "out").c_str(), "tmpfs", MS_RDONLY, "size=1m");
         else
           chmod((d / "out").c_str(), 0555);
       },
       "A "},  // Abort at the critical error, or the report
      {"a second drive over the source directory",
       [&] {
         ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + d.string() +
                                ",E=" + work().string());
       },
       "Y ", 0, "E\\\r"},
      {"a destination that is a hard link to the source",
       [&] { link((work() / "src.bin").c_str(), (d / "out" / "src.bin").c_str()); }, "Y  "},
      {"a compare that fails",
       [] { moveCompare = [](const std::string&, const std::string&) { return false; }; }, " "},
      {"a read-only source", [&] { chmod((work() / "src.bin").c_str(), 0444); }, " "},
      {"N at the overwrite box", [&] { std::ofstream(d / "out" / "src.bin") << "old"; }, "N"},
      {"killed during the copy", [] {}, "", 200 << 10, "D\\OUT\r", 1},
      {"killed during the compare", [] {}, "", 0, "D\\OUT\r", 2},
  };
  // Started once; every row rebuilds WORK and rereads it.
  Start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Rows that need mounting are skipped without root.
    if (row.needsRoot && geteuid() != 0) continue;
    fs::remove_all(work());
    fs::create_directories(work());
    Work("src.bin", bytes);
    row.setUp();
    // Reread so the table lists the fresh SRC.BIN before tagging it.
    Reread();
    Tag({"SRC.BIN"});
    rig.m.console.type(row.drive);
    for (char k : row.keys) rig.m.console.key(static_cast<uint8_t>(k));
    struct rlimit old;
    // The current limit is kept so it can be restored after the row.
    getrlimit(RLIMIT_FSIZE, &old);
    // A row that hangs is ended by SIGALRM after 20 seconds.
    alarm(20);
    if (row.killAt != 0) {
      // The kill happens in a forked child, so the parent survives to check the source afterwards.
      const pid_t child = fork();
      if (child == 0) {
        if (row.killAt == 1) {
          // Past the limit the kernel signals the writer mid-file.
          signal(SIGXFSZ, [](int) { raise(SIGKILL); });
          struct rlimit cut = old;
          cut.rlim_cur = row.sizeLimit;
          setrlimit(RLIMIT_FSIZE, &cut);
        } else {
          // The hook kills the child after the copy is complete and before anything is erased.
          moveCompare = [](const std::string&, const std::string&) {
            raise(SIGKILL);
            return true;
          };
        }
        MoveEngine();
        // _exit leaves the child without running the test framework's exit handlers.
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    } else {
      if (row.sizeLimit != 0) {
        struct rlimit cut = old;
        cut.rlim_cur = row.sizeLimit;
        setrlimit(RLIMIT_FSIZE, &cut);
      }
      MoveEngine();
      // The parent's limit is restored before the next row.
      setrlimit(RLIMIT_FSIZE, &old);
    }
    alarm(0);
    // Whatever failed, the source keeps its bytes and its stamp.
    EXPECT_EQ(Slurp(work() / "src.bin"), bytes);
    EXPECT_EQ(MTime(work() / "src.bin"), 700000000);
    // Undoes each possible setup; unmounting where nothing is mounted just fails.
    umount((d / "out").c_str());
    chmod((d / "out").c_str(), 0755);
    chmod((work() / "src.bin").c_str(), 0644);
    fs::remove_all(d / "out");
    fs::create_directories(d / "out");
    ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + d.string());
    diskSpaceSource = ::dos::GetDiskSpace;
    moveCompare = CompareFiles;
    while (!rig.m.console.scriptDone()) GetKey(false);
  }
}

// Adds a scanned directory tree over WORK with known attributes per entry.
class Erasing : public MoveErase {
 protected:
  void Dirs() {
    for (const char* p : {"work/a", "work/b", "work/b/inner", "work/c", "work/z"})
      fs::create_directories(rig.drive.path() / p);
    // KEEP makes B non-empty, so erasing B must fail.
    Work("b/inner/keep", "k");
    ::dos::DiskReset();
    ASSERT_TRUE(ScanTree('C'));
    // Each entry gets 0x10 plus its index, distinct values, so it can be seen whether attributes
    // stay with their own entries after one is removed.
    for (int i = 0; i <= directoryTree.last; ++i)
      directoryTree.attributes[i] = static_cast<uint8_t>(0x10 | i);
  }
  // Tree paths with their attributes, in order.
  static std::vector<std::string> TreeShape() {
    std::vector<std::string> shape;
    for (int i = 0; i <= directoryTree.last; ++i)
      shape.push_back(TreePathOfIndex(i) + " " + std::to_string(directoryTree.attributes[i]));
    return shape;
  }
};

TEST_F(Erasing, ShouldEraseTaggedEntriesButNotReadOnlyFilesOrFullDirectories) {
  Work("one", "1");
  Work("ro", "r");
  // Read-only, so the erase must leave it.
  chmod((work() / "ro").c_str(), 0444);
  Work("target", "t");
  // LN is a symbolic link to TARGET; erasing it must remove the link only.
  symlink("target", (work() / "ln").c_str());
  Start();
  Dirs();
  Reread();
  std::vector<std::string> tree = TreeShape();
  // A is an empty directory and B a non-empty one.
  Tag({"ONE", "RO", "LN", "A", "B"});
  std::string seen;
  Watch(seen);
  rig.m.console.key('M').key(kEnter);
  // A report waits for no key, so everything runs from one key press.
  EraseCommand();
  EXPECT_FALSE(fs::exists(work() / "one"));
  EXPECT_EQ(Slurp(work() / "ro"), "r");
  EXPECT_FALSE(fs::is_symlink(work() / "ln"));
  EXPECT_EQ(Slurp(work() / "target"), "t");
  EXPECT_FALSE(fs::exists(work() / "a"));
  EXPECT_TRUE(fs::exists(work() / "b" / "inner" / "keep"));
  // A went from the tree; the others keep their own attributes.
  tree.erase(std::find(tree.begin(), tree.end(), "\\WORK\\A " + std::to_string(0x10 | 2)));
  EXPECT_EQ(TreeShape(), tree);
  // Removing a directory marks the tree as changed.
  EXPECT_TRUE(treeState.modified);
}

TEST_F(Erasing, ShouldStopAMultipleEraseAtEscape) {
  Work("f1", "1");
  Work("f2", "2");
  Work("f3", "3");
  Start();
  Reread();
  Tag({"F1", "F2", "F3"});
  rig.m.console.key('M').key(kEnter).key(kEsc).typeahead();
  EraseCommand();
  int left = 0;
  for (const char* n : {"f1", "f2", "f3"}) left += fs::exists(work() / n) ? 1 : 0;
  // At least two files remain, since Escape was waiting before the next tagged entry.
  EXPECT_GE(left, 2);  // Escape came before the next tagged entry
  // Tags are cleared even when the erase stops early.
  for (int i = 1; i <= dirTable.entryCount; ++i) EXPECT_EQ(dirTable.entries[i]->tagged, 0);
}

TEST_F(Erasing, ShouldAskEveryEntryInPromptedModeUntilQuit) {
  Work("f1", "1");
  Work("f2", "2");
  Work("f3", "3");
  Start();
  Reread();
  rig.m.console.key('P');
  // N for each entry listed before F1, so the first Y erases F1.
  for (int i = 1; i < Index("F1"); ++i) rig.m.console.key('N');
  rig.m.console.key('Y').key('N').key('Q');
  EraseCommand();
  EXPECT_FALSE(fs::exists(work() / "f1"));
  EXPECT_TRUE(fs::exists(work() / "f2"));
  EXPECT_TRUE(fs::exists(work() / "f3"));
  EXPECT_TRUE(fs::exists(rig.drive.path() / "work"));  // ".." never goes
}

TEST_F(Erasing, ShouldEraseOneFileAskingOnlyBelowExpertLevelThree) {
  // Level 1 asks for Y before erasing; level 3 erases without asking.
  for (const char level : {'1', '3'}) {
    SCOPED_TRACE(level);
    Work("one", "1");
    Reread();
    // The rig starts only on the first pass; the second reuses the running shell.
    if (level == '1') Start();
    Reread();
    session.config->expertLevel = static_cast<uint8_t>(level);
    rig.m.console.key('F');
    // Each Down moves the highlight one entry from entry 1 toward ONE.
    for (int i = 1; i < Index("ONE"); ++i) rig.m.console.extended(platform::scan::kDown);
    rig.m.console.key(kEnter);
    if (level != '3') rig.m.console.key('Y');
    EraseCommand();
    EXPECT_FALSE(fs::exists(work() / "one"));
    // No key was left over, so level 3 did not wait for a Y.
    EXPECT_TRUE(rig.m.console.scriptDone());
  }
}

}  // namespace
}  // namespace shell
