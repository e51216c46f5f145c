// The drive map, current drive and directories, the launcher's state bytes,
// disk figures and volume labels.
#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

// Letters are compared without case, so "c=" clashes with C. Options such as :removable or :label
// do not make a second E distinct. A map without an absolute host path is refused too.
TEST_F(DosTest, ADriveLetterGivenTwiceIsReportedNotResolved) {
  struct Case {
    std::string map;
    std::string problem;
  };
  const Case cases[] = {
      {"C=" + c + ",C=" + d, "drive C: is mapped twice"},
      {"C=" + c + ",D=" + d + ",c=" + d, "drive C: is mapped twice"},
      {"E=" + c + ":removable,D=" + d + ",E=" + d + ":label=X", "drive E: is mapped twice"},
      {"C=relative", "\"C=relative\" is not L=/host/dir"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.map);
    std::string problem;
    EXPECT_EQ(ConfigureDrives(k.map, &problem), err::kInvalidData);
    EXPECT_EQ(problem, k.problem);
    // The map in use stays as it was.
    EXPECT_EQ(ValidDrives(), (1u << 2) | (1u << 3));
  }
  // From the environment: the user is told, and C=/ stands in.
  setenv("ZAPT_DRIVES", ("D=" + d + ",D=" + c).c_str(), 1);
  std::string problem;
  EXPECT_EQ(ConfigureFromEnvironment(&problem), err::kInvalidData);
  // The variable is unset before the checks, so a failing expectation cannot leave it set for
  // later tests.
  unsetenv("ZAPT_DRIVES");
  EXPECT_EQ(problem, "ZAPT_DRIVES cannot be used (drive D: is mapped twice); using C=/");
  ASSERT_EQ(Drives().size(), 1u);
  EXPECT_EQ(Drives()[0].root, "/");
}

TEST_F(DosTest, DriveMapFromText) {
  EXPECT_EQ(ValidDrives(), (1u << 2) | (1u << 3));
  EXPECT_EQ(CurrentDrive(), 'C');
  auto drives = Drives();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[1].letter, 'D');
  EXPECT_TRUE(drives[1].removable);
  EXPECT_EQ(drives[1].label, "SPARE");
  uint8_t media = 0;
  // A fixed drive reports media F8h and the removable D reports F0h.
  ASSERT_EQ(GetMediaDescriptor('C', media), 0);
  EXPECT_EQ(media, 0xF8);
  ASSERT_EQ(GetMediaDescriptor('D', media), 0);
  EXPECT_EQ(media, 0xF0);

  // Bad maps are refused and leave the map alone.
  for (const char* bad : {"C=relative", "1=/", "C/", "C=", ","})
    EXPECT_EQ(ConfigureDrives(bad), err::kInvalidData) << bad;
  EXPECT_EQ(ValidDrives(), (1u << 2) | (1u << 3));

  // Without C the first letter is current; a path may hold ':'.
  fs::create_directories(base + "/odd:name");
  // The options are taken from the end, so "odd:name" stays in the root. The label x is kept as
  // "X", and the trailing slash on F's root is dropped.
  ASSERT_EQ(ConfigureDrives("E=" + base + "/odd:name:label=x,F=" + c + "/"), 0);
  EXPECT_EQ(CurrentDrive(), 'E');
  EXPECT_EQ(Drives()[0].root, base + "/odd:name");
  EXPECT_EQ(Drives()[0].label, "X");
  EXPECT_EQ(Drives()[1].root, c);
  // An empty map gives C=/ alone, which is bit 2 only.
  ASSERT_EQ(ConfigureDrives(""), 0);
  EXPECT_EQ(ValidDrives(), 1u << 2);
  EXPECT_EQ(Drives()[0].root, "/");
  uint8_t major, minor;
  GetVersion(major, minor);
  EXPECT_EQ(major, 5);
  EXPECT_EQ(minor, 0);
}

TEST_F(DosTest, CurrentDirectoryPerDrive) {
  put("one/two/f.txt");
  fs::create_directories(d + "/x");
  std::string path;
  ASSERT_EQ(GetCurrentDirectory(0, path), 0);
  EXPECT_EQ(path, "C:\\");
  ASSERT_EQ(ChangeDirectory("ONE\\two"), 0);
  ASSERT_EQ(ChangeDirectory("D:\\X"), 0);  // D's directory; C stays current
  EXPECT_EQ(CurrentDrive(), 'C');
  ASSERT_EQ(GetCurrentDirectory(0, path), 0);
  EXPECT_EQ(path, "C:\\ONE\\TWO");
  ASSERT_EQ(GetCurrentDirectory('d', path), 0);
  EXPECT_EQ(path, "D:\\X");
  ASSERT_EQ(SelectDrive('D'), 0);
  Handle h;
  ASSERT_EQ(Create("NEW.TXT", 0, h), 0);  // relative to D:\X
  Close(h);
  EXPECT_TRUE(fs::exists(d + "/x/new.txt"));
  // "C:.." is taken against C's own current directory ONE\TWO and gives ONE, while D stays the
  // current drive.
  ASSERT_EQ(ChangeDirectory("C:.."), 0);
  ASSERT_EQ(GetCurrentDirectory('C', path), 0);
  EXPECT_EQ(path, "C:\\ONE");

  // The launcher's hand-over: saved, changed, restored.
  std::vector<uint8_t> saved = SaveDirectoryState();
  ASSERT_EQ(ConfigureDrives("C=" + c + ",D=" + d), 0);
  ASSERT_EQ(GetCurrentDirectory('C', path), 0);
  EXPECT_EQ(path, "C:\\");
  ASSERT_EQ(RestoreDirectoryState(saved), 0);
  EXPECT_EQ(CurrentDrive(), 'D');
  ASSERT_EQ(GetCurrentDirectory('C', path), 0);
  EXPECT_EQ(path, "C:\\ONE");
  std::string host;
  ASSERT_EQ(CurrentHostDirectory(host), 0);
  EXPECT_EQ(host, d + "/x");
  // Damaged bytes are refused; a directory gone since is the root.
  EXPECT_EQ(RestoreDirectoryState(std::vector<uint8_t>{'Z', 'D', 1, 'C', 'C', 200}), err::kInvalidData);
  EXPECT_EQ(RestoreDirectoryState(std::vector<uint8_t>{1, 2}), err::kInvalidData);
  // D's saved directory no longer exists, so restoring falls back to D's root.
  fs::remove_all(d + "/x");
  ASSERT_EQ(RestoreDirectoryState(saved), 0);
  ASSERT_EQ(GetCurrentDirectory('D', path), 0);
  EXPECT_EQ(path, "D:\\");
  // A current directory removed behind our back falls back to its parent.
  fs::remove_all(c + "/one");
  ASSERT_EQ(GetCurrentDirectory('C', path), 0);
  EXPECT_EQ(path, "C:\\");
}

// The host disk's size varies, so only the shape is checked: 512-byte sectors, at least one sector
// per cluster, and free space no larger than the total. An unmapped Q gives kInvalidDrive.
TEST_F(DosTest, DiskSpaceLooksLikeDos) {
  DiskSpace s;
  ASSERT_EQ(GetDiskSpace('C', s), 0);
  EXPECT_GT(s.totalBytes, 0u);
  EXPECT_LE(s.freeBytes, s.totalBytes);
  EXPECT_EQ(s.bytesPerSector, 512);
  EXPECT_GE(s.sectorsPerCluster, 1);
  EXPECT_LE(s.freeClusters, s.totalClusters);
  EXPECT_GT(s.totalClusters, 0);
  EXPECT_EQ(GetDiskSpace('Q', s), err::kInvalidDrive);
}

// C starts with no label (kNoMoreFiles), and D starts with SPARE from its map. SetVolumeLabel
// trims trailing spaces and uppercases, so "work disk  " becomes "WORK DISK". A '*' is refused.
TEST_F(DosTest, VolumeLabelsPersist) {
  std::string label;
  EXPECT_EQ(GetVolumeLabel('C', label), err::kNoMoreFiles);
  ASSERT_EQ(GetVolumeLabel('D', label), 0);
  EXPECT_EQ(label, "SPARE");
  ASSERT_EQ(SetVolumeLabel('C', "work disk  "), 0);
  ASSERT_EQ(DeleteVolumeLabel('D'), 0);
  EXPECT_EQ(SetVolumeLabel('C', "bad*label"), err::kInvalidData);
  // A new run: the map again, the labels from the label file.
  ASSERT_EQ(ConfigureDrives("C=" + c + ",D=" + d + ":label=SPARE"), 0);
  ASSERT_EQ(GetVolumeLabel('C', label), 0);
  EXPECT_EQ(label, "WORK DISK");
  EXPECT_EQ(GetVolumeLabel('D', label), err::kNoMoreFiles);
  ASSERT_EQ(SetVolumeLabel('D', "TWELVE CHARS"), 0);
  ASSERT_EQ(GetVolumeLabel('D', label), 0);
  EXPECT_EQ(label, "TWELVE CHAR");
}

// PackTime counts two-second steps, so 59 and 58 seconds pack the same. Times before 1980 clamp to
// 1980-01-01 00:00. Times past the range clamp to 2107-12-31 23:59:58, so 5000000000 seconds
// (2128) lands there.
TEST(DosTime, PackedDatesAndClamping) {
  EXPECT_EQ(PackTime(23, 59, 59), PackTime(23, 59, 58));
  uint16_t date, time;
  ToDosDateTime(FromDosDateTime(PackDate(2001, 7, 4), PackTime(12, 30, 10)), date, time);
  EXPECT_EQ(date, PackDate(2001, 7, 4));
  EXPECT_EQ(time, PackTime(12, 30, 10));
  ToDosDateTime(0, date, time);  // 1970
  EXPECT_EQ(date, PackDate(1980, 1, 1));
  EXPECT_EQ(time, 0);
  ToDosDateTime(int64_t(5000000000), date, time);  // 2128
  EXPECT_EQ(date, PackDate(2107, 12, 31));
  EXPECT_EQ(time, PackTime(23, 59, 58));
}

}  // namespace
}  // namespace dostest
