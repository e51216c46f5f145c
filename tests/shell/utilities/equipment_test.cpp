// Equipment: the list built from the drive map, the ports, the mouse and a
// fixture tree of /proc, and its box.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/dos/dos.h"
#include "shell/core/keyboard.h"
#include "shell/utilities/system_commands.h"
#include "tests/shell/utilities/utilities_fixture.h"

namespace shell::testing {
namespace {

namespace fs = std::filesystem;

// Fixture that gives drives, ports, a mouse flag and a /proc tree under the test drive, then
// starts the shell.
class EquipmentList : public UtilitiesTest {
 protected:
  void SetUp() override {
    UtilitiesTest::SetUp();
    proc = rig.drive.path() / "fixture" / "proc";
    fs::create_directories(proc);
    // Drives A, B and D each need a real directory to map to.
    for (const char* d : {"a", "b", "d"}) fs::create_directories(rig.drive.path() / d);
    const std::string root = rig.drive.path().string();
    // Only A and B are marked removable, and the expected diskette count is 2.
    ASSERT_EQ(::dos::ConfigureDrives("C=" + root + ",A=" + root + "/a:removable,B=" + root +
                                     "/b:removable,D=" + root + "/d"),
              0);
    // COM1 maps to this existing file, while COM2 to COM4 map to a path that is never created; the
    // expected serial count is 1.
    rig.drive.write("com1", "");
    ::dos::ConfigureDevice("LPT1", root + "/printed");
    ::dos::ConfigureDevice("LPT2", root + "/printed2");
    ::dos::ConfigureDevice("LPT3", "");
    ::dos::ConfigureDevice("COM1", root + "/com1");
    for (const char* com : {"COM2", "COM3", "COM4"}) ::dos::ConfigureDevice(com, root + "/none");
    // Points the list at fixture/proc in place of the machine's own files; TearDown clears it so
    // no later test reads the fixture.
    equipmentRoot = (rig.drive.path() / "fixture").string();
    Start();
  }
  void TearDown() override {
    equipmentRoot.clear();
    // Every port is emptied so that the configured devices do not carry over into other tests.
    for (const char* port : {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3", "COM4"})
      ::dos::ConfigureDevice(port, "");
  }
  void Proc(const char* name, const std::string& text) const { std::ofstream(proc / name) << text; }
  fs::path proc;
};

TEST_F(EquipmentList, ShouldListTheMachineFromTheTopOfTheBox) {
  Proc(
      "cpuinfo",
      "processor\t: 0\nmodel name\t: Intel(R) Core(TM) i9-13900K   CPU @ 3.00GHz with a long tail\n"
      "flags\t\t: fpu vme\n");
  // 33554432 kB / 1024 = 32768 MB, which is listed as "32,768M".
  Proc("meminfo", "MemTotal:       33554432 kB\n");
  input.mousePresent = true;
  const std::vector<std::string> lines = EquipmentLines();
  const std::vector<std::string> expected = {
      "Active Display System: VGA",
      "  - PS/2 Color Display",
      "",
      "Second Display System:   None",
      "",
      "",
      "Number of Printer Ports        2",
      "Number of Serial Ports         1",
      "Number of Diskette Drives      2",
      "A Mouse is installed",
      "",
      "",
      "",
      "Central Processor",
      "Intel(R) Core(TM) i9-13900K CPU @ 3",  // blanks run together, cut at 35
      "Math Coprocessor Built-in",
      "",
      "",
      // 32 GiB, grouped as the status column does, from column 23.
      "Extended Memory" + std::string(10, ' ') + "32,768M",
      "Expanded Memory" + std::string(16, ' ') + "0",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(EquipmentList, ShouldSayUnknownAndZeroWhenTheFilesAreMissingAndNoDiskettes) {
  // Only C is left in the drive map, so no diskette drives are counted.
  ASSERT_EQ(::dos::ConfigureDrives("C=" + rig.drive.path().string()), 0);
  // The model name is blank, there is no flags line and there is no meminfo file; the list still
  // has 20 lines.
  Proc("cpuinfo", "processor\t: 0\nmodel name\t: \n");
  input.mousePresent = false;
  const std::vector<std::string> lines = EquipmentLines();
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[8], "Number of Diskette Drives      0");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[15], "Math Coprocessor Unknown");
  EXPECT_EQ(lines[18], "Extended Memory" + std::string(16, ' ') + "0");
}

TEST_F(EquipmentList, ShouldDrawItsBoxWaitForAKeyAndGiveTheScreenBack) {
  // The flags have vme but not fpu, so the coprocessor line says None, where "fpu vme" gave
  // Built-in.
  Proc("cpuinfo", "model name\t: Test CPU\nflags\t: vme\n");
  // 1024 kB is 1,048,576 bytes, and the box shows it in that form.
  Proc("meminfo", "MemTotal: 1024 kB\n");
  // A snapshot of the whole screen, compared afterwards to prove the box restored what it covered.
  const std::string before = rig.m.dump();
  rig.m.console.then([&] {
    EXPECT_EQ(Utf8(rig.m.text(1, 12, 29)), "┌─ Equipment List ");
    EXPECT_EQ(rig.m.text(2, 13, 38), "Active Display System: VGA");
    EXPECT_EQ(Utf8(rig.m.text(14, 12, 48)),
              Utf8("\xB3\xC4 Main Engine " + std::string(21, '\xC4') + "\xB3"));
    EXPECT_EQ(rig.m.text(16, 13, 20), "Test CPU");
    EXPECT_EQ(rig.m.text(17, 13, 33), "Math Coprocessor None");
    EXPECT_EQ(Utf8(rig.m.text(19, 12, 48)),
              Utf8("\xB3\xC4 Special Memory " + std::string(18, '\xC4') + "\xB3"));
    EXPECT_EQ(rig.m.text(20, 13, 44), "Extended Memory" + std::string(8, ' ') + "1,048,576");
    EXPECT_EQ(rig.m.text(23, 18, 38), " Press A Key to Exit ");
    EXPECT_EQ(Utf8(rig.m.text(24, 12, 13)), "└─");
  });
  // Any key closes the box; 'x' has no meaning of its own here.
  rig.m.console.key('x');
  EquipmentCommand();
  EXPECT_EQ(rig.m.dump(), before);
  EXPECT_TRUE(rig.m.console.scriptDone());
}

}  // namespace
}  // namespace shell::testing
