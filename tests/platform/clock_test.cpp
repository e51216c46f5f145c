// The host clocks behind the terminal console. The host's own clocks are
// never changed: the system clock is asked only by a child process that has
// given up the privilege to set it, and the battery clock only through
// files of the test's own.
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::ClockResult;

bool DropClockPrivilege() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const unsigned bit = 1u << (CAP_SYS_TIME % 32);
  data[CAP_SYS_TIME / 32].effective &= ~bit;
  data[CAP_SYS_TIME / 32].permitted &= ~bit;
  data[CAP_SYS_TIME / 32].inheritable &= ~bit;
  if (syscall(SYS_capset, &header, data) != 0) return false;
  __user_cap_data_struct check[2]{};
  if (syscall(SYS_capget, &header, check) != 0) return false;
  return (check[CAP_SYS_TIME / 32].effective & bit) == 0;
}

// Runs fn in a child without the privilege; its exit status, or -1 when the
// child could not give the privilege up (fn then never ran).
int WithoutClockPrivilege(int (*fn)()) {
  const pid_t pid = fork();
  if (pid == 0) _exit(DropClockPrivilege() ? fn() : 255);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

TEST(SystemClock, ShouldBeRefusedWithoutThePrivilegeLeavingTheClockAlone) {
  const int status = WithoutClockPrivilege([] {
    const time_t before = time(nullptr);
    const ClockResult denied =
        platform::SetSystemClock(platform::DateTime{2001, 6, 15, 5, 12, 0, 0, 0});
    // A day mktime would quietly move to another is refused before the
    // system is asked at all.
    const ClockResult invalid =
        platform::SetSystemClock(platform::DateTime{2001, 2, 30, 5, 12, 0, 0, 0});
    const time_t after = time(nullptr);
    const bool unchanged = after >= before && after - before < 60;
    return (denied == ClockResult::Denied ? 0 : 1) | (invalid == ClockResult::Invalid ? 0 : 2) |
           (unchanged ? 0 : 4);
  });
  if (status < 0) GTEST_SKIP() << "the clock privilege cannot be given up here";
  EXPECT_EQ(status, 0) << "1: not denied, 2: a bad day not refused, 4: the clock moved";
}

TEST(BatteryClock, ShouldTakeLocalTimeOnlyWhenItsNotesSaySo) {
  struct Case {
    const char* notes;
    bool local;
  };
  const Case cases[] = {
      {"0.000000 1700000000 0.000000\n1700000000\nLOCAL\n", true},
      {"0.000000 1700000000 0.000000\n1700000000\nUTC\n", false},
      {"0.0 0 0.0\n0\n", false},  // no third line: UTC
      {"", false},
      {"LOCAL\n", false},  // only the third line counts
  };
  for (const Case& c : cases) EXPECT_EQ(platform::BatteryClockKeepsLocalTime(c.notes), c.local);
}

TEST(BatteryClock, ShouldSayWhenThereIsNoClockDeviceToWrite) {
  char pattern[] = "/tmp/zapt-rtc-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  std::ofstream(dir / "adjtime") << "0.0 0 0.0\n0\nLOCAL\n";
  std::ofstream(dir / "rtc0") << "not a clock";
  // A plain file is no clock; a missing device is none either. Neither
  // write changes the file.
  EXPECT_EQ(platform::WriteBatteryClock({(dir / "rtc0").string(), (dir / "adjtime").string()}),
            ClockResult::NoDevice);
  EXPECT_EQ(platform::WriteBatteryClock({(dir / "none").string(), (dir / "gone").string()}),
            ClockResult::NoDevice);
  std::ifstream in(dir / "rtc0");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "not a clock");
  std::filesystem::remove_all(dir);
}

}  // namespace
