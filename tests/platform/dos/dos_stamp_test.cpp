// Stamps by path: set without opening the file, the access time and the
// half not given left as they were.
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

struct stat StatOf(const std::string& host) {
  struct stat st {};
  ::stat(host.c_str(), &st);
  return st;
}

std::tm Local(time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

TEST_F(DosTest, StampHalvesKeepTheOtherHalfToTheNanosecond) {
  const std::string file = put("file.txt");
  // 1975 is before any packed date can say, 13:14:15.5 finer than one.
  std::tm then{};
  then.tm_year = 75;
  then.tm_mon = 4;
  then.tm_mday = 6;
  then.tm_hour = 13;
  then.tm_min = 14;
  then.tm_sec = 15;
  then.tm_isdst = -1;
  struct timespec times[2] = {{1234, 0}, {mktime(&then), 500000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

  ASSERT_EQ(SetFileStampHalf("C:\\FILE.TXT", StampHalf::Time, PackTime(10, 15, 0)), 0);
  std::tm tm = Local(StatOf(file).st_mtim.tv_sec);
  EXPECT_EQ(tm.tm_year, 75);
  EXPECT_EQ(tm.tm_mday, 6);
  EXPECT_EQ(tm.tm_hour, 10);
  EXPECT_EQ(tm.tm_min, 15);
  EXPECT_EQ(tm.tm_sec, 0);
  EXPECT_EQ(StatOf(file).st_mtim.tv_nsec, 0);

  times[1] = {mktime(&then), 500000000};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(SetFileStampHalf("C:\\FILE.TXT", StampHalf::Date, PackDate(2030, 2, 30)), 0);
  tm = Local(StatOf(file).st_mtim.tv_sec);
  EXPECT_EQ(tm.tm_year + 1900, 2030);
  EXPECT_EQ(tm.tm_mon + 1, 3);  // 30 February is the C library's 2 March
  EXPECT_EQ(tm.tm_mday, 2);
  EXPECT_EQ(tm.tm_hour, 13);
  EXPECT_EQ(tm.tm_sec, 15);
  EXPECT_EQ(StatOf(file).st_mtim.tv_nsec, 500000000);
  EXPECT_EQ(StatOf(file).st_atim.tv_sec, 1234);

  uint16_t date = 0, time = 0;
  ASSERT_EQ(GetFileStamp("C:\\FILE.TXT", date, time), 0);
  EXPECT_EQ(date, PackDate(2030, 3, 2));
  EXPECT_EQ(time, PackTime(13, 14, 14));
}

// A FIFO would block an open for reading until a writer came; by path
// nothing waits.
TEST_F(DosTest, StampsGoByPathToFifosAndUnreadableFilesButNotDevices) {
  ASSERT_EQ(mkfifo((c + "/pipe").c_str(), 0644), 0);
  const std::string secret = put("secret.txt");
  ASSERT_EQ(chmod(secret.c_str(), 0), 0);
  for (const char* path : {"C:\\PIPE", "C:\\SECRET.TXT"}) {
    ASSERT_EQ(SetFileStamp(path, PackDate(1999, 12, 31), PackTime(23, 59, 58)), 0) << path;
    uint16_t date = 0, time = 0;
    ASSERT_EQ(GetFileStamp(path, date, time), 0) << path;
    EXPECT_EQ(date, 0x279F) << path;
    EXPECT_EQ(time, 0xBF7D) << path;
  }
  EXPECT_EQ(SetFileStamp("C:\\NUL", PackDate(1999, 1, 1), 0), err::kAccessDenied);
  EXPECT_EQ(SetFileStampHalf("C:\\", StampHalf::Time, 0), err::kAccessDenied);
  EXPECT_EQ(SetFileStamp("C:\\NONE.TXT", PackDate(1999, 1, 1), 0), err::kFileNotFound);
}

}  // namespace
}  // namespace dostest
