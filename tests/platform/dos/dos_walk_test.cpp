// Whole-drive walks end on loops, skip what they cannot read and stay on
// the drive's volume.
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <vector>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

// path -> "d" (descends), "n" (directory not entered), "f" (file)
std::map<std::string, std::string> Walk(const std::string& from) {
  std::map<std::string, std::string> seen;
  Result r = WalkTree(from, 0x16, [&](const WalkEntry& e) {
    seen[e.path].assign(1, (e.data.attr & attr::kDirectory) ? (e.descends ? 'd' : 'n') : 'f');
    return WalkStep::Continue;
  });
  if (r != 0) seen["error"] = std::to_string(r);
  return seen;
}

class DosWalk : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    put("a/b/file.txt");
    fs::create_directory_symlink("..", c + "/a/loop");
    fs::create_directory_symlink(c + "/a", c + "/lnk");
    fs::create_symlink(c + "/nowhere", c + "/dangling");
    put("locked/secret.txt");
    chmod((c + "/locked").c_str(), 0);
  }
};

TEST_F(DosWalk, SymlinkLoopEndsAndLinksAreNotFollowed) {
  auto seen = Walk("C:\\");
  EXPECT_EQ(seen["C:\\A"], "d");
  EXPECT_EQ(seen["C:\\A\\B"], "d");
  EXPECT_EQ(seen["C:\\A\\B\\FILE.TXT"], "f");
  EXPECT_EQ(seen["C:\\A\\LOOP"], "n");
  EXPECT_EQ(seen["C:\\LNK"], "n");
  EXPECT_EQ(seen["C:\\DANGLING"], "f");
  EXPECT_EQ(seen.count("C:\\LNK\\B"), 0u);
  EXPECT_EQ(seen.count("error"), 0u);
  // A link to a directory is still a directory to change into.
  ASSERT_EQ(ChangeDirectory("C:\\LNK\\B"), 0);
  FindData f;
  ASSERT_EQ(FindFirst("*.*", 0, f), 0);
  EXPECT_EQ(f.name, "FILE.TXT");
  ASSERT_EQ(FindFirst("C:\\LNK", 16, f), 0);
  EXPECT_TRUE(f.noWalk);
  // Stop ends the walk at once.
  int visits = 0;
  WalkTree("C:\\", 0x16, [&](const WalkEntry&) {
    ++visits;
    return WalkStep::Stop;
  });
  EXPECT_EQ(visits, 1);
}

// The walk by name sees what the full walk sees, in the same order, and
// gives each directory and link its full facts; plain files (and a FIFO,
// which must never be opened) carry only their names.
TEST_F(DosWalk, WalkByNameListsWhatTheFullWalkLists) {
  put("a/b/My Long Name.txt");
  put(".hidden");
  ASSERT_EQ(mkfifo((c + "/a/pipe").c_str(), 0644), 0);
  struct Seen {
    std::string path, host;
    int depth;
    bool directory, descends;
    uint8_t attr;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> full, byName;
  ASSERT_EQ(
      WalkTree("C:\\", 0x16,
               [&](const WalkEntry& e) {
                 full.push_back({e.path, e.data.hostName, e.depth,
                                 (e.data.attr & attr::kDirectory) != 0, e.descends, e.data.attr});
                 return WalkStep::Continue;
               }),
      0);
  ASSERT_EQ(WalkNames("C:\\",
                      [&](const WalkEntry& e) {
                        byName.push_back({e.path, e.data.hostName, e.depth,
                                          (e.data.attr & attr::kDirectory) != 0, e.descends,
                                          e.data.attr});
                        return WalkStep::Continue;
                      }),
            0);
  ASSERT_EQ(full.size(), byName.size());
  for (size_t i = 0; i < full.size(); ++i) {
    SCOPED_TRACE(full[i].path);
    // The fixture's links: "loop", "lnk" and "dangling".
    const bool link = full[i].host == "loop" || full[i].host == "lnk" || full[i].host == "dangling";
    if (!link && !full[i].directory) full[i].attr = 0;  // a plain file's facts are not looked up
    EXPECT_EQ(byName[i], full[i]) << byName[i].path;
  }
  int visits = 0;
  WalkNames("C:\\", [&](const WalkEntry&) {
    ++visits;
    return WalkStep::Stop;
  });
  EXPECT_EQ(visits, 1);
}

TEST_F(DosWalk, UnreadableDirectoryIsListedButNotEntered) {
  if (geteuid() != 0) {
    auto seen = Walk("C:\\");
    EXPECT_EQ(seen["C:\\LOCKED"], "n");
    EXPECT_EQ(seen.count("C:\\LOCKED\\SECRET.TXT"), 0u);
    return;
  }
  // Root reads everything: walk as an ordinary user in a child process.
  chmod(base.c_str(), 0755);
  chmod(c.c_str(), 0755);
  for (auto& p : fs::recursive_directory_iterator(c + "/a")) chmod(p.path().c_str(), 0755);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    auto seen = Walk("C:\\");
    std::string out;
    for (auto& [k, v] : seen) out += k + "=" + v + "\n";
    if (write(fds[1], out.data(), out.size()) < 0) _exit(4);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot drop privileges here";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(out.find("C:\\LOCKED=n\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
  EXPECT_NE(out.find("C:\\A\\B\\FILE.TXT=f\n"), std::string::npos) << out;
}

TEST_F(DosWalk, MountPointIsNotCrossed) {
  std::string mnt = c + "/mnt";
  fs::create_directory(mnt);
  if (geteuid() != 0 || mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "needs root and permission to mount a tmpfs";
  put("mnt/inside.txt");
  auto seen = Walk("C:\\");
  umount2(mnt.c_str(), MNT_DETACH);
  EXPECT_EQ(seen["C:\\MNT"], "n");
  EXPECT_EQ(seen.count("C:\\MNT\\INSIDE.TXT"), 0u);
  EXPECT_EQ(seen["C:\\A\\B\\FILE.TXT"], "f");
}

}  // namespace
}  // namespace dostest
