// Serial set-up bytes become termios settings; access errors are 5 for an
// ordinary user.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>

#include "platform/dos/dos_internal.h"
#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

// Each setup byte is checked twice: first decoded into a bare termios, then applied through COM2
// to a pseudo-terminal slave, whose settings are read back.
TEST_F(DosTest, SerialSetupByteOnATerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  // ConfigureDevice ties the DOS name COM2 to the slave's path, and SetupSerialPort(2, ...) below
  // reaches the slave through that name.
  ASSERT_EQ(ConfigureDevice("COM2", slave), 0);
  struct Case {
    uint8_t setup;
    speed_t speed;
    tcflag_t size;
    bool parity, odd, twoStops;
  };
  const Case cases[] = {
      {0xE3, B9600, CS8, false, false, false},  // 9600 N 8 1
      {0x83, B1200, CS8, false, false, false},  // 1200 N 8 1
      {0x0E, B110, CS7, true, true, true},      // 110 O 7 2
      {0xBA, B2400, CS7, true, false, false},   // 2400 E 7 1
  };
  for (auto& cs : cases) {
    struct termios t {};
    detail::ApplySerialSetup(cs.setup, t);
    EXPECT_EQ(cfgetospeed(&t), cs.speed) << int(cs.setup);
    EXPECT_EQ(t.c_cflag & CSIZE, cs.size) << int(cs.setup);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, cs.parity) << int(cs.setup);
    if (cs.parity) {
      EXPECT_EQ((t.c_cflag & PARODD) != 0, cs.odd) << int(cs.setup);
    }
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, cs.twoStops) << int(cs.setup);

    // On a terminal (a pseudo-terminal keeps only the speed of these).
    uint16_t status = 0;
    // A successful setup must leave the status word at exactly 0x6000 for every byte in the table.
    ASSERT_EQ(SetupSerialPort(2, cs.setup, status), 0);
    EXPECT_EQ(status, 0x6000);
    int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    struct termios applied;
    ASSERT_EQ(tcgetattr(fd, &applied), 0);
    close(fd);
    EXPECT_EQ(cfgetospeed(&applied), cs.speed) << int(cs.setup);
  }
  close(master);
  uint16_t status = 0;
  // A device path that does not exist makes setup fail with a nonzero result, and the status word
  // becomes 0x8000.
  ASSERT_EQ(ConfigureDevice("COM3", base + "/missing/tty"), 0);
  EXPECT_NE(SetupSerialPort(3, 0xE3, status), 0);
  EXPECT_EQ(status, 0x8000);
  // The name is tied to the path before the file exists; put creates it next, so setup finds a
  // regular file and succeeds without touching it.
  ASSERT_EQ(ConfigureDevice("COM4", base + "/plainfile"), 0);
  put(base + "/plainfile");
  EXPECT_EQ(SetupSerialPort(4, 0xE3, status), 0);  // not a terminal: nothing to set
  // Port 5 was never given a device in this test, and it is refused with kInvalidFunction rather
  // than an access error.
  EXPECT_EQ(SetupSerialPort(5, 0xE3, status), err::kInvalidFunction);
}

TEST_F(DosTest, PermissionDeniedIsFive) {
  put("private.txt");
  chmod((c + "/private.txt").c_str(), 0600);
  fs::create_directory(c + "/shut");
  chmod((c + "/shut").c_str(), 0700);
  // Returns a bit mask with one bit for each of the three calls that did not give kAccessDenied,
  // so 0 means all three were refused as expected.
  auto check = [&]() -> int {
    Handle h;
    int bad = 0;
    if (Open("C:\\PRIVATE.TXT", OpenMode::Read, h) != err::kAccessDenied) bad |= 1;
    if (Create("C:\\NEWFILE.TXT", 0, h) != err::kAccessDenied) bad |= 2;  // C's root is 0755
    if (MakeDirectory("C:\\SHUT\\X") != err::kAccessDenied) bad |= 4;
    return bad;
  };
  // A non-root user meets the modes directly. Root passes every permission check, so it must run
  // the check in a child that has dropped to uid and gid 65534.
  if (geteuid() != 0) {
    EXPECT_EQ(check(), 0);
    return;
  }
  // The drive's directories are opened up so the unprivileged child can reach them, while the file
  // and the shut directory keep their modes.
  chmod(base.c_str(), 0755);
  chmod(c.c_str(), 0755);
  pid_t pid = fork();
  if (pid == 0) {
    // Exit code 100 marks a failed privilege drop, because no mask that check returns can reach
    // 100.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "cannot drop privileges here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace dostest
