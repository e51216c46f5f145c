// Running a program as DOS EXEC: how it ended, a stop that nothing else
// would ever end, and a start that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/dos.h"
#include "platform/memory.h"

namespace {

namespace fs = std::filesystem;

class DosExecTest : public ::testing::Test {
 protected:
  // Each process gets its own directory under the system temp path, named by its process id, and
  // drive C is mapped onto it for the test; the destructor removes it again.
  DosExecTest() {
    dir = fs::temp_directory_path() / ("dos_exec_" + std::to_string(getpid()));
    fs::create_directories(dir);
    dos::ConfigureDrives("C=" + dir.string());
  }
  ~DosExecTest() override { fs::remove_all(dir); }
  // The DOS-level result goes out through result, and the return value says how the shell ended.
  // The empty Environment means the shell inherits no variables from this process.
  dos::ExecOutcome run(const std::string& command, dos::Result& result) {
    dos::ExecOutcome outcome;
    result = dos::Exec("/bin/sh", {"-c", command}, dos::Environment(), outcome);
    return outcome;
  }
  fs::path dir;
};

TEST_F(DosExecTest, TellsHowTheProgramEnded) {
  using Kind = dos::ExecOutcome::Kind;
  struct Case {
    const char* command;
    Kind kind;
    int code;
  };
  const Case cases[] = {
      {"exit 0", Kind::Exited, 0},
      {"exit 7", Kind::Exited, 7},
      {"kill -INT $$", Kind::Signalled, 2},
      // Stopped: continued at once, so it ends as it would have.
      {"kill -STOP $$; exit 4", Kind::Exited, 4},
  };
  for (const Case& c : cases) {
    // Starts nonzero so that an Exec that never sets result cannot pass as kOk.
    dos::Result r = 1;
    const dos::ExecOutcome o = run(c.command, r);
    EXPECT_EQ(r, dos::err::kOk) << c.command;
    EXPECT_EQ(o.kind, c.kind) << c.command;
    EXPECT_EQ(o.code, c.code) << c.command;
  }
}

TEST_F(DosExecTest, AProgramThatCannotStartIsAnErrorAndNoOutcome) {
  dos::ExecOutcome o;
  // A path that does not exist fails with kFileNotFound and leaves the outcome marked NotStarted.
  // A file that exists but is not executable gives kAccessDenied instead.
  EXPECT_EQ(dos::Exec((dir / "none").string(), {}, {}, o), dos::err::kFileNotFound);
  EXPECT_EQ(o.kind, dos::ExecOutcome::Kind::NotStarted);
  std::ofstream(dir / "plain") << "data";
  EXPECT_EQ(dos::Exec((dir / "plain").string(), {}, {}, o), dos::err::kAccessDenied);
}

TEST_F(DosExecTest, TheEnvironmentIsExactlyTheOneGiven) {
  // Set in this process only to show that Exec does not pass it on: the child must see ONLY and
  // nothing inherited.
  setenv("ZAPT_EXEC_PARENT", "1", 1);
  dos::ExecOutcome o;
  ASSERT_EQ(dos::Exec("/bin/sh", {"-c", "test \"$ONLY\" = this && test -z \"$ZAPT_EXEC_PARENT\""},
                      {"ONLY=this"}, o),
            dos::err::kOk);
  EXPECT_EQ(o.code, 0);
  unsetenv("ZAPT_EXEC_PARENT");
}

TEST(AvailableMemoryTest, TheLeastOfTheHostAndEveryGroupLimitAbove) {
  const fs::path root = fs::temp_directory_path() / ("avail_" + std::to_string(getpid()));
  const fs::path proc = root / "proc", cg = root / "cg";
  fs::create_directories(proc / "self");
  fs::create_directories(cg / "a" / "b");
  const auto put = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  put(proc / "meminfo", "MemTotal:  8000000 kB\nMemAvailable:    4000 kB\n");
  // With no group file, the host figure alone counts: 4000 kB is 4096000 bytes.
  EXPECT_EQ(platform::AvailableMemoryIn(proc.string(), cg.string()), 4000u * 1024);
  put(proc / "self" / "cgroup", "0::/a/b\n");
  put(cg / "a" / "b" / "memory.max", "max\n");
  put(cg / "a" / "b" / "memory.current", "100\n");
  put(cg / "a" / "memory.max", "3000000\n");
  put(cg / "a" / "memory.current", "1000000\n");
  // The group file puts the process in a/b. b's limit is max, so it sets no bound, while a has
  // 3000000 - 1000000 = 2000000 left, which is below the host's 4096000.
  EXPECT_EQ(platform::AvailableMemoryIn(proc.string(), cg.string()), 2000000u);
  put(cg / "a" / "memory.current", "3500000\n");  // over its limit: nothing left
  EXPECT_EQ(platform::AvailableMemoryIn(proc.string(), cg.string()), 0u);
  fs::remove(proc / "meminfo");
  put(cg / "a" / "memory.current", "1000\n");
  // Without meminfo the host sets no bound, so the answer is a's 3000000 - 1000 = 2999000.
  EXPECT_EQ(platform::AvailableMemoryIn(proc.string(), cg.string()), 2999000u);
  fs::remove_all(root);
}

}  // namespace
