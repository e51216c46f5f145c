// Date, Switches and Equipment of the Utilities submenu in a real
// pseudo-terminal. The shell sets the host's clock for real, so the Date
// test first takes the privilege to set it away from itself and every
// program it starts; it then shows the refusal and the clock unchanged.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/harness.h"

namespace {

using e2e::TempDir;

constexpr unsigned kClockBit = 1u << (CAP_SYS_TIME % 32);

// Drops CAP_SYS_TIME from this process's bounding, permitted, effective and
// inheritable sets, so no program started from here can regain it.
bool GiveUpClockPrivilege() {
  if (prctl(PR_CAPBSET_READ, CAP_SYS_TIME) == 1 && prctl(PR_CAPBSET_DROP, CAP_SYS_TIME) != 0)
    return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[CAP_SYS_TIME / 32].effective &= ~kClockBit;
  data[CAP_SYS_TIME / 32].permitted &= ~kClockBit;
  data[CAP_SYS_TIME / 32].inheritable &= ~kClockBit;
  if (syscall(SYS_capset, &header, data) != 0) return false;
  return prctl(PR_CAPBSET_READ, CAP_SYS_TIME) == 0;
}

// Whether a running process may set the clock, from its effective set.
bool MaySetClock(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("CapEff:", 0) == 0) {
      const unsigned long long caps = std::stoull(line.substr(7), nullptr, 16);
      return (caps >> CAP_SYS_TIME & 1) != 0;
    }
  return true;  // unknown: assume the worst
}

void ToSubmenu(e2e::Session& s) {
  ASSERT_TRUE(s.waitForText("Press Any Key to Continue...")) << s.screen().dump();
  s.type(" ");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("u");
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();
}

void Quit(e2e::Session& s) {
  s.press("Esc");
  ASSERT_TRUE(s.waitForText("Select:")) << s.screen().dump();
  s.type("q");
  ASSERT_TRUE(s.waitForText("(Y)es")) << s.screen().dump();
  s.type("y");
  const int status = s.waitExit();
  ASSERT_TRUE(WIFEXITED(status)) << status;
}

TEST(SystemUtilitiesEndToEnd, ShouldToggleASwitchAndListTheEquipment) {
  TempDir c, a;
  e2e::Session s(
      {.argv = {e2e::BuildPath("zapt")},
       .env = {{"ZAPT_DRIVES", "C=" + c.path.string() + ",A=" + a.path.string() + ":removable"},
               {"ZAPT_LPT1", (c.path / "printed").string()},
               {"ZAPT_COM1", (c.path / "none").string()},
               {"ZAPT_COM2", (c.path / "none").string()},
               {"ZAPT_COM3", (c.path / "none").string()},
               {"ZAPT_COM4", (c.path / "none").string()}},
       .cwd = c.path.string()});
  ToSubmenu(s);
  s.type("s");
  ASSERT_TRUE(s.waitForText("Current Settings are:")) << s.screen().dump();
  EXPECT_EQ(s.screen().text(24, 36, 38), "Off");
  s.type("v");
  ASSERT_TRUE(s.waitFor([&] { return s.screen().text(24, 47, 49) == "On "; })) << s.screen().dump();
  EXPECT_EQ(s.screen().text(24, 36, 38), "Off");
  s.type("q");
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();

  s.type("e");
  ASSERT_TRUE(s.waitForText(" Press A Key to Exit ")) << s.screen().dump();
  EXPECT_TRUE(s.waitForText("Equipment List"));
  EXPECT_TRUE(s.waitForText("Number of Printer Ports        1"));
  EXPECT_TRUE(s.waitForText("Number of Serial Ports         0"));
  EXPECT_TRUE(s.waitForText("Number of Diskette Drives      1"));
  EXPECT_TRUE(s.waitForText("Central Processor"));
  EXPECT_FALSE(s.screen().contains("Extended Memory                0")) << s.screen().dump();
  s.type("x");
  ASSERT_TRUE(s.waitFor([&] { return !s.screen().contains("Equipment List"); }))
      << s.screen().dump();
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();
  Quit(s);
}

TEST(SystemUtilitiesEndToEnd, ShouldSayPermissionDeniedWithoutThePrivilegeAndLeaveTheClock) {
  if (!GiveUpClockPrivilege()) GTEST_SKIP() << "the clock privilege cannot be given up here";
  TempDir c;
  e2e::Session s({.argv = {e2e::BuildPath("zapt")},
                  .env = {{"ZAPT_DRIVES", "C=" + c.path.string()}},
                  .cwd = c.path.string()});
  ToSubmenu(s);
  ASSERT_FALSE(MaySetClock(s.pid())) << "the shell could set the host's clock";
  // Today's date, so that even a wrongly granted request would move
  // nothing; the message says whether it was refused.
  const time_t now = time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  char typed[16];
  std::strftime(typed, sizeof typed, "%m%d%y", &today);
  s.type("d");
  ASSERT_TRUE(s.waitForText("Enter Date in MM:DD:YY Format")) << s.screen().dump();
  s.type(typed);
  ASSERT_TRUE(s.waitForText("Is This Correct ?")) << s.screen().dump();
  s.type("y");
  ASSERT_TRUE(s.waitForText("Cannot Set the Date .. Permission Denied")) << s.screen().dump();
  EXPECT_FALSE(s.screen().contains("Nonvolatile Clock"));
  EXPECT_LT(std::abs(time(nullptr) - now), 60);
  ASSERT_TRUE(s.waitForText("Utilities SubMenu:")) << s.screen().dump();
  Quit(s);
}

}  // namespace
