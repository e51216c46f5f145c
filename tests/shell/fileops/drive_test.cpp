// Drive and Change Directory over real temporary directories mapped as
// drives C and D.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "shell/core/dos_access.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/fileops/drive_command.h"
#include "shell/fileops/name_commands.h"
#include "shell/tree/directory_tree.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::ShellRig;
namespace scan = platform::scan;

// Fixture: drive C is the rig's temporary directory holding WORK\SUB, and drive D is a sibling
// directory holding OUT; each test starts with C current at C:\WORK.
class Drives : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    // D's root is the C path with "-d" appended, so it lies outside drive C's tree and TearDown
    // must remove it separately.
    d = rig.drive.path().string() + "-d";
    fs::create_directories(d / "out");
    fs::create_directories(rig.drive.path() / "work" / "sub");
    ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + d.string());
    ::dos::SelectDrive('C');
    ::dos::ChangeDirectory("C:\\WORK");
    // The rig starts only after the drives and current directory are set, so the shell's first
    // directory read is of C:\WORK.
    rig.start();
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    fs::remove_all(d, ec);
  }
  void Message() {
    // Queues a step for the next time the console waits for a key: it appends screen row 22, where
    // these tests look for messages, to `message`.
    rig.m.console.then([&] { message += testing::Utf8(rig.m.row(22)); });
  }
  // Drive number 0 asks for the current drive's directory, so this follows whatever drive a
  // command made current.
  static std::string Here() {
    std::string path;
    ::dos::GetCurrentDirectory(0, path);
    return path;
  }
  ShellRig rig;
  fs::path d;
  std::string message;
};

TEST_F(Drives, ShouldKeepTheDriveOnEnterAndChangeToAnotherByItsLetter) {
  // Written after the rig started, so NEW.TXT can be in the table only if Enter made the command
  // read the directory again.
  rig.drive.write("work/new.txt", "");  // seen only when the directory is read again
  rig.m.console.key('\r');
  DriveCommand();
  EXPECT_EQ(Here(), "C:\\WORK");
  bool seen = false;
  // Table entries run from 1 to entryCount inclusive.
  for (int i = 1; i <= dirTable.entryCount; ++i) seen |= EntryFileName(i) == "NEW.TXT";
  EXPECT_TRUE(seen);

  rig.m.console.key('D');
  DriveCommand();
  EXPECT_EQ(::dos::CurrentDrive(), 'D');
  EXPECT_EQ(dirTable.currentPath, "D:\\");
}

TEST_F(Drives, ShouldGiveUpAnEmptyDriveAndStayWhereItWas) {
  ::dos::ConfigureDrives("A=" + (d / "nodisk").string() +
                         ":removable,C=" + rig.drive.path().string() + ",D=" + d.string());
  ::dos::SelectDrive('C');
  ::dos::ChangeDirectory("C:\\WORK");
  // Drive A is configured after startup, so the session's list of valid drives is refreshed before
  // the key 'A' can pick it.
  session.validDrives = dos::ValidDrives();
  rig.m.console.key('A');
  Message();
  // Escape answers the "Insert Disk" prompt, and the command gives up without changing drive or
  // directory.
  rig.m.console.key(27);
  DriveCommand();
  EXPECT_NE(message.find("Insert Disk in Drive A:"), std::string::npos) << message;
  EXPECT_EQ(::dos::CurrentDrive(), 'C');
  EXPECT_EQ(Here(), "C:\\WORK");
  // Every scripted key was consumed, so nothing was left over for a later read.
  EXPECT_TRUE(rig.m.console.scriptDone());
}

TEST_F(Drives, ShouldChangeDirectoryByTypedPathsAndRepeatOnAnInvalidOne) {
  // "..", then a path on another drive, which makes that drive current.
  rig.m.console.type("..\r");
  ChangeDirectoryCommand();
  EXPECT_EQ(Here(), "C:\\");
  EXPECT_EQ(dirTable.currentPath, "C:\\");

  rig.m.console.type("D:\\OUT\r");
  ChangeDirectoryCommand();
  EXPECT_EQ(Here(), "D:\\OUT");
  EXPECT_EQ(dirTable.currentPath, "D:\\OUT");

  // A missing directory: the message, the prompt again, then Escape gives
  // back the directory as it was.
  rig.m.console.type("NOPE\r");
  Message();
  // Space dismisses the error message, then Escape leaves the prompt shown again.
  rig.m.console.key(' ').key(27);
  ChangeDirectoryCommand();
  EXPECT_NE(message.find("Invalid Directory Specified"), std::string::npos) << message;
  EXPECT_EQ(Here(), "D:\\OUT");
  EXPECT_EQ(dirTable.currentPath, "D:\\OUT");
}

TEST_F(Drives, ShouldFillTheFieldFromTheTreeList) {
  // The tree must be loaded for the list to offer it; from the root, two Downs reach \WORK and
  // then \WORK\SUB.
  ASSERT_TRUE(ScanTree('C'));
  rig.m.console.extended(scan::kDown).extended(scan::kDown).key('\r');
  ChangeDirectoryCommand();
  EXPECT_EQ(Here(), "C:\\WORK\\SUB");
}

}  // namespace
}  // namespace shell
