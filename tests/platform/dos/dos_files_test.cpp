// Handles, file and directory calls, their DOS error numbers, full disks,
// devices and the critical-error path.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <tuple>
#include <vector>

#include "tests/platform/dos/dos_fixture.h"

namespace dostest {
namespace {

using namespace dos;

TEST_F(DosTest, HandlesReadWriteSeekAndStamps) {
  Handle h;
  // The host file comes out as file.dat, which is why the lower-case DOS name opens it again
  // further down.
  ASSERT_EQ(Create("C:\\FILE.DAT", 0, h), 0);
  uint32_t n;
  ASSERT_EQ(Write(h, "hello world", 11, n), 0);
  EXPECT_EQ(n, 11u);
  uint32_t pos;
  ASSERT_EQ(Seek(h, 6, SeekFrom::Start, pos), 0);
  EXPECT_EQ(pos, 6u);
  char buf[16];
  ASSERT_EQ(Read(h, buf, 16, n), 0);
  EXPECT_EQ(std::string(buf, n), "world");
  // Seeking 5 back from the end of 11 bytes lands at 6, just before "world".
  ASSERT_EQ(Seek(h, -5, SeekFrom::End, pos), 0);
  EXPECT_EQ(pos, 6u);
  ASSERT_EQ(Write(h, "", 0, n), 0);  // a write of 0 bytes truncates here
  uint32_t size;
  ASSERT_EQ(FileSize(h, size), 0);
  // The zero-byte write cut the file at position 6, so 11 bytes became 6 and the file now reads
  // "hello ".
  EXPECT_EQ(size, 6u);
  uint16_t date = PackDate(1999, 12, 31), time = PackTime(23, 59, 58);
  // A packed DOS time is hour<<11 | minute<<5 | second/2. Here 23<<11 = 0xB800, 59<<5 = 0x760 and
  // 58/2 = 0x1D, for a total of 0xBF7D; only even seconds survive packing.
  EXPECT_EQ(time, 0xBF7D);
  // A packed DOS date is (year-1980)<<9 | month<<5 | day. Here 19<<9 = 0x2600, 12<<5 = 0x180 and
  // 31 = 0x1F, for a total of 0x279F.
  EXPECT_EQ(date, 0x279F);
  ASSERT_EQ(SetFileTime(h, date, time), 0);
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(slurp(c + "/file.dat"), "hello ");
  ASSERT_EQ(Open("C:\\file.dat", OpenMode::Read, h), 0);
  uint16_t d2, t2;
  // Reading the stamp back after a close and reopen shows that it reached the host file, not just
  // the handle.
  ASSERT_EQ(GetFileTime(h, d2, t2), 0);
  EXPECT_EQ(d2, date);
  EXPECT_EQ(t2, time);
  bool device = true;
  ASSERT_EQ(IsCharacterDevice(h, device), 0);
  EXPECT_FALSE(device);
  EXPECT_EQ(Write(h, "x", 1, n), err::kAccessDenied);  // opened for reading
  ASSERT_EQ(Close(h), 0);
  // A closed handle number is no longer valid, so a second Close gives kInvalidHandle.
  EXPECT_EQ(Close(h), err::kInvalidHandle);
}

// Create empties a file with content and leaves an empty one as it is; either
// way what is written afterwards is the whole file.
TEST_F(DosTest, CreateStartsAnyExistingFileEmpty) {
  // The empty string case shows that Create also succeeds on a file that is already empty.
  for (const char* before : {"old content, longer than the new", ""}) {
    put("again.txt", before);
    Handle h;
    ASSERT_EQ(Create("C:\\AGAIN.TXT", 0, h), 0) << before;
    uint32_t n;
    ASSERT_EQ(Write(h, "new", 3, n), 0);
    ASSERT_EQ(Close(h), 0);
    EXPECT_EQ(slurp(c + "/again.txt"), "new") << before;
  }
}

TEST_F(DosTest, CopiedStampKeepsFullPrecision) {
  std::string src = put("src.txt", "abc");
  // The access time is left as it is (UTIME_OMIT), and the modification time gets a nanosecond
  // part that a 2-second DOS stamp could not carry.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 123456789}};
  utimensat(AT_FDCWD, src.c_str(), times, 0);
  Handle a, b;
  ASSERT_EQ(Open("C:\\SRC.TXT", OpenMode::Read, a), 0);
  ASSERT_EQ(Create("C:\\DST.TXT", 0, b), 0);
  uint32_t n;
  ASSERT_EQ(CopyFileTime(a, b), 0);
  ASSERT_EQ(Write(b, "abc", 3, n), 0);  // a write after the stamp: the stamp still wins
  Close(a);
  Close(b);
  struct stat st;
  ASSERT_EQ(stat((c + "/dst.txt").c_str(), &st), 0);
  // Checked after both handles close: the write made after CopyFileTime did not replace the copied
  // time, and the nanoseconds survive.
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
}

TEST_F(DosTest, ErrorNumbers) {
  put("ro.txt");
  // Made read-only on the host, so opening it for writing, creating over it and deleting it must
  // all be refused with 5.
  chmod((c + "/ro.txt").c_str(), 0444);
  put("dir/file.txt");
  put("full/inside.txt");
  Handle h;
  struct Case {
    const char* what;
    std::function<Result()> call;
    Result expected;
  };
  // Every case is expected to fail, so none of them changes the files and their order does not
  // matter. Going by the labels, a missing last name gives 2, a missing or non-directory part of
  // the path gives 3, an existing target of the wrong kind gives 5, an unmapped drive 15, an
  // unknown handle 6 and a move to another drive 17.
  const std::vector<Case> cases = {
      {"open missing file", [&] { return Open("C:\\NOFILE.TXT", OpenMode::Read, h); }, 2},
      {"open in missing dir", [&] { return Open("C:\\NODIR\\X.TXT", OpenMode::Read, h); }, 3},
      {"path through a file", [&] { return Open("C:\\RO.TXT\\X", OpenMode::Read, h); }, 3},
      {"open read-only for write", [&] { return Open("C:\\RO.TXT", OpenMode::ReadWrite, h); }, 5},
      {"create over read-only", [&] { return Create("C:\\RO.TXT", 0, h); }, 5},
      {"open a directory", [&] { return Open("C:\\DIR", OpenMode::Read, h); }, 5},
      {"create in missing dir", [&] { return Create("C:\\NODIR\\X.TXT", 0, h); }, 3},
      {"delete read-only", [&] { return Delete("C:\\RO.TXT"); }, 5},
      {"delete missing", [&] { return Delete("C:\\NOFILE.TXT"); }, 2},
      {"delete a directory", [&] { return Delete("C:\\DIR"); }, 5},
      {"rename across drives", [&] { return Rename("C:\\DIR\\FILE.TXT", "D:\\FILE.TXT"); }, 17},
      {"rename onto existing", [&] { return Rename("C:\\DIR\\FILE.TXT", "C:\\RO.TXT"); }, 5},
      {"rename missing", [&] { return Rename("C:\\NOFILE.TXT", "C:\\X.TXT"); }, 2},
      {"mkdir existing", [&] { return MakeDirectory("C:\\DIR"); }, 5},
      {"mkdir in missing dir", [&] { return MakeDirectory("C:\\NODIR\\NEW"); }, 3},
      {"rmdir not empty", [&] { return RemoveDirectory("C:\\FULL"); }, 5},
      {"rmdir missing", [&] { return RemoveDirectory("C:\\NODIR"); }, 3},
      {"chdir missing", [&] { return ChangeDirectory("C:\\NODIR"); }, 3},
      {"chdir to a file", [&] { return ChangeDirectory("C:\\RO.TXT"); }, 3},
      {"select unmapped drive", [&] { return SelectDrive('Q'); }, 15},
      {"bad handle",
       [&] {
         uint32_t n;
         // Handle 77 was never handed out by Open or Create in this test.
         return Read(77, nullptr, 0, n);
       },
       6},
  };
  for (auto& cs : cases) EXPECT_EQ(cs.call(), cs.expected) << cs.what;
  // DIR still holds file.txt, yet the result is kCurrentDirectory rather than 5, so the
  // current-directory check comes before the not-empty one.
  ASSERT_EQ(ChangeDirectory("C:\\DIR"), 0);
  EXPECT_EQ(RemoveDirectory("C:\\DIR"), err::kCurrentDirectory);
}

TEST_F(DosTest, RenameMovesWithinADrive) {
  put("a/one.txt", "1");
  fs::create_directory(c + "/b");
  // A rename can move a file into another directory of the same drive under a new name; the host
  // names come out in lower case.
  ASSERT_EQ(Rename("C:\\A\\ONE.TXT", "C:\\B\\TWO.TXT"), 0);
  EXPECT_EQ(slurp(c + "/b/two.txt"), "1");
  // Directories can be moved too, and their contents go with them.
  ASSERT_EQ(Rename("C:\\B", "C:\\A\\B2"), 0);
  EXPECT_TRUE(fs::exists(c + "/a/b2/two.txt"));
  ASSERT_EQ(MakeDirectory("C:\\A\\NEW"), 0);
  ASSERT_EQ(RemoveDirectory("C:\\A\\NEW"), 0);
  EXPECT_FALSE(fs::exists(c + "/a/new"));
}

// Writes until the disk is full and checks the short count.
void ExpectShortWrite(const std::string& dosPath, uint32_t limit) {
  Handle h;
  ASSERT_EQ(Create(dosPath, 0, h), 0);
  std::string block(4096, 'x');
  uint32_t total = 0, n = 0;
  Result r = 0;
  // The bound of four times the limit ends the loop if writes keep succeeding; normally the loop
  // ends at the first write that returns an error.
  while (total < limit * 4 && (r = Write(h, block.data(), uint32_t(block.size()), n)) == 0)
    total += n;
  // A failing write still reports in n how many bytes it managed to write, and those bytes count
  // toward the file.
  total += n;
  EXPECT_EQ(r, err::kDiskFull);
  EXPECT_LT(n, block.size());
  EXPECT_LE(total, limit);
  uint32_t size;
  ASSERT_EQ(FileSize(h, size), 0);
  // The file size equals the sum of the reported counts, so no byte was written without being
  // reported.
  EXPECT_EQ(size, total);
  EXPECT_EQ(Close(h), 0);
}

TEST_F(DosTest, DiskFullIsAShortWrite) {
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // With a 10000-byte limit, two 4096-byte blocks fit (8192 bytes). The third would reach 12288,
  // so it must come back short with kDiskFull.
  small.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ExpectShortWrite("C:\\BIG.DAT", 10000);
  // The limit applies to the whole process, so it is put back before any other test runs.
  setrlimit(RLIMIT_FSIZE, &old);
}

// Moving data between two handles: in steps, to the same file system, to
// another one and to a device; the end of the source is a short count.
TEST_F(DosTest, CopyDataMovesEveryByteInSteps) {
  // 3 MiB plus 5 bytes: three full 1 MiB steps and a last step of 5.
  std::string bytes(3 * 1048576 + 5, '\0');
  // Each byte depends on its index and on its 4096-byte block, so a shifted, dropped or repeated
  // block would not compare equal.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + i / 4096);
  put("src.bin", bytes);
  const std::string other = c + "/other";
  fs::create_directory(other);
  // Only as root does "other" become a separate 8 MiB tmpfs, which holds the 3 MiB copy. Otherwise
  // it is a plain directory, and the second target stays on the same file system.
  const bool mounted = geteuid() == 0 && mount("tmpfs", other.c_str(), "tmpfs", 0, "size=8m") == 0;
  for (const char* target : {"C:\\COPY.BIN", "C:\\OTHER\\COPY.BIN", "C:\\NUL"}) {
    SCOPED_TRACE(target);
    Handle in, out;
    ASSERT_EQ(Open("C:\\SRC.BIN", OpenMode::Read, in), 0);
    ASSERT_EQ(Create(target, 0, out), 0);
    std::vector<uint32_t> steps;
    CopyCount done;
    do {
      ASSERT_EQ(CopyData(in, out, 1048576, done), 0);
      EXPECT_EQ(done.written, done.got);
      steps.push_back(done.got);
    } while (done.got == 1048576);
    EXPECT_EQ(steps, (std::vector<uint32_t>{1048576, 1048576, 1048576, 5}));
    EXPECT_EQ(Close(in), 0);
    EXPECT_EQ(Close(out), 0);
    // NUL keeps nothing, so only the two file targets are compared.
    if (std::string(target) != "C:\\NUL") {
      EXPECT_EQ(
          slurp(std::string(target) == "C:\\COPY.BIN" ? c + "/copy.bin" : other + "/copy.bin"),
          bytes);
    }
  }
  if (mounted) umount2(other.c_str(), MNT_DETACH);
}

// CopyData carries on from wherever the source stands, and an empty
// source is an empty copy.
TEST_F(DosTest, CopyDataStartsWhereTheSourceStands) {
  put("src.txt", "0123456789");
  put("empty.txt", "");
  // Each row gives the source, how many bytes to read before copying, and what the copy should
  // hold.
  for (const auto& [source, skip, expected] :
       std::vector<std::tuple<const char*, int, std::string>>{{"C:\\SRC.TXT", 0, "0123456789"},
                                                              {"C:\\SRC.TXT", 4, "456789"},
                                                              {"C:\\EMPTY.TXT", 0, ""}}) {
    SCOPED_TRACE(std::string(source) + " from " + std::to_string(skip));
    Handle in, out;
    ASSERT_EQ(Open(source, OpenMode::Read, in), 0);
    char head[8];
    uint32_t n = 0;
    if (skip != 0) {
      // Reading moves the handle's position, so the copy starts at byte 4 and holds "456789".
      ASSERT_EQ(Read(in, head, uint32_t(skip), n), 0);
    }
    // CreateNew refuses an existing name, which is why each round deletes COPY.TXT at its end.
    ASSERT_EQ(CreateNew("C:\\COPY.TXT", 0, out), 0);
    CopyCount done;
    ASSERT_EQ(CopyData(in, out, 1048576, done), 0);
    EXPECT_EQ(done.got, expected.size());
    Close(in);
    Close(out);
    EXPECT_EQ(slurp(c + "/copy.txt"), expected);
    ASSERT_EQ(Delete("C:\\COPY.TXT"), 0);
  }
}

// CreateNew makes only a name nobody has: never a device, never an existing
// file, not even one made behind the back of a held listing; what it makes
// carries the archive bit.
TEST_F(DosTest, CreateNewNeverOpensAnExistingName) {
  put("old.txt", "keep");
  put("sub/other.txt");
  Handle h;
  // Neither an existing file nor a device name counts as new, and the refused file keeps its
  // content.
  EXPECT_EQ(CreateNew("C:\\OLD.TXT", 0, h), err::kFileExists);
  EXPECT_EQ(CreateNew("C:\\NUL", 0, h), err::kFileExists);
  EXPECT_EQ(slurp(c + "/old.txt"), "keep");
  {
    DirectoryHold hold;
    // This lookup reads SUB's listing under the hold, before late.txt exists on the host.
    EXPECT_FALSE(Exists("C:\\SUB\\LATE.TXT"));
    put("sub/late.txt", "theirs");
    // Although the held listing lacks late.txt, CreateNew still finds it and does not open it.
    EXPECT_EQ(CreateNew("C:\\SUB\\LATE.TXT", 0, h), err::kFileExists);
    EXPECT_TRUE(Exists("C:\\SUB\\LATE.TXT"));  // the listing was read again
  }
  EXPECT_EQ(slurp(c + "/sub/late.txt"), "theirs");
  ASSERT_EQ(CreateNew("C:\\NEW.TXT", 0, h), 0);
  uint32_t n = 0;
  ASSERT_EQ(Write(h, "fresh", 5, n), 0);
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(slurp(c + "/new.txt"), "fresh");
  uint8_t a = 0;
  ASSERT_EQ(GetAttributes("C:\\NEW.TXT", a), 0);
  EXPECT_EQ(a, attr::kArchive);
  // A missing directory on the way gives kPathNotFound, not kFileExists.
  EXPECT_EQ(CreateNew("C:\\NOWHERE\\X.TXT", 0, h), err::kPathNotFound);
}

// Under a hold a listing is taken as it was read, this program's own
// creates included; a delete or rename lets it be read once more, and so
// does the end of the hold.
TEST_F(DosTest, AHoldKeepsListingsUntilAnEntryChangesOrItEnds) {
  put("dir/a.txt");
  put("dir/b.txt");
  {
    DirectoryHold hold;
    // Reading DIR here fixes its listing for the rest of the hold.
    EXPECT_TRUE(Exists("C:\\DIR\\A.TXT"));
    put("dir/late1.txt");
    // late1.txt was made on the host after the listing was read, so under the hold it is not seen.
    EXPECT_FALSE(Exists("C:\\DIR\\LATE1.TXT"));
    Handle h;
    ASSERT_EQ(Create("C:\\DIR\\MINE.TXT", 0, h), 0);
    Close(h);
    // A file made through this layer is seen at once, hold or no hold.
    EXPECT_TRUE(Exists("C:\\DIR\\MINE.TXT"));
    ASSERT_EQ(Delete("C:\\DIR\\B.TXT"), 0);
    // The delete drops the held listing, so the next lookup reads DIR again and finds late1.txt.
    EXPECT_TRUE(Exists("C:\\DIR\\LATE1.TXT"));
    EXPECT_FALSE(Exists("C:\\DIR\\B.TXT"));
    put("dir/late2.txt");
    { DirectoryHold inner; }
    EXPECT_FALSE(Exists("C:\\DIR\\LATE2.TXT"));  // the outer hold still stands
  }
  // With the last hold gone, lookups read the host again.
  EXPECT_TRUE(Exists("C:\\DIR\\LATE2.TXT"));
  EXPECT_TRUE(Exists("C:\\DIR\\MINE.TXT"));
}

TEST_F(DosTest, CopyDataOntoAFullDiskIsAShortCount) {
  put("src.bin", std::string(50000, 'q'));
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  small.rlim_cur = 10000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Handle in, out;
  ASSERT_EQ(Open("C:\\SRC.BIN", OpenMode::Read, in), 0);
  ASSERT_EQ(Create("C:\\FULL.BIN", 0, out), 0);
  CopyCount done;
  const Result r = CopyData(in, out, 1048576, done);
  // The limit is restored right after the copy, so the checks and closes below are not bound by
  // it.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(r, err::kDiskFull);
  EXPECT_FALSE(done.readFailed);
  // At most 10000 bytes fit under the limit, fewer than were read from the 50000-byte source.
  EXPECT_LE(done.written, 10000u);
  EXPECT_LT(done.written, done.got);
  uint32_t size = 0;
  ASSERT_EQ(FileSize(out, size), 0);
  // What reached the file is exactly what the written count says.
  EXPECT_EQ(size, done.written);
  Close(in);
  Close(out);
  // A handle that cannot be read is the source's failure.
  ASSERT_EQ(Open("C:\\SRC.BIN", OpenMode::Write, in), 0);
  ASSERT_EQ(Create("C:\\NEXT.BIN", 0, out), 0);
  // The source was opened for writing only, so the read itself fails with kAccessDenied, and
  // readFailed tells this apart from a failing write.
  EXPECT_EQ(CopyData(in, out, 100, done), err::kAccessDenied);
  EXPECT_TRUE(done.readFailed);
  Close(in);
  Close(out);
}

TEST_F(DosTest, DiskFullOnASmallFileSystem) {
  std::string mnt = c + "/small";
  fs::create_directory(mnt);
  // Skipped unless the test runs as root and may mount a tmpfs.
  if (geteuid() != 0 || mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "needs root and permission to mount a tmpfs";
  // The 64 KiB tmpfs is the bound, so the file can never grow past it.
  ExpectShortWrite("C:\\SMALL\\BIG.DAT", 64 * 1024);
  // Moving across the mount point inside one drive is a cross-device rename.
  put("outside.txt");
  EXPECT_EQ(Rename("C:\\OUTSIDE.TXT", "C:\\SMALL\\OUTSIDE.TXT"), err::kNotSameDevice);
  umount2(mnt.c_str(), MNT_DETACH);
}

TEST_F(DosTest, ReadOnlyFileSystemIsCriticalWriteProtected) {
  std::string mnt = c + "/ro";
  fs::create_directory(mnt);
  if (geteuid() != 0 || mount("tmpfs", mnt.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
    GTEST_SKIP() << "needs root and permission to mount a tmpfs";
  std::vector<CriticalError> seen;
  // Every critical error is recorded and answered with Ignore.
  SetCriticalHandler([&](const CriticalError& e) {
    seen.push_back(e);
    return CriticalAnswer::Ignore;
  });
  Handle h;
  Result r = Create("C:\\RO\\NEW.TXT", 0, h);
  Result m = MakeDirectory("C:\\RO\\SUB");
  // Unmounted before the checks, so an ASSERT that returns early below cannot leave the mount in
  // place.
  umount2(mnt.c_str(), MNT_DETACH);
  // Even when answered with Ignore, the call fails: the result is kCriticalBase plus code 0, the
  // write-protected case.
  EXPECT_EQ(r, err::kCriticalBase + 0);
  EXPECT_EQ(m, err::kCriticalBase + 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, 0);
  // Drives are counted from 0 at A, so C is 2.
  EXPECT_EQ(seen[0].drive, 2);
  EXPECT_TRUE(seen[0].flags & critical::kWrite);
}

TEST_F(DosTest, RemovedDriveRootIsCriticalNotReady) {
  // d is already absolute, so the extra leading slash still makes put treat the path as absolute.
  // Then the whole root of drive D is removed.
  put("/" + d + "/x.txt");
  fs::remove_all(d);
  std::vector<CriticalError> seen;
  CriticalAnswer answer = CriticalAnswer::Abort;
  SetCriticalHandler([&](const CriticalError& e) {
    seen.push_back(e);
    // Under Retry, the second call puts D's root back before answering, so the next attempt finds
    // it and the handler is asked exactly twice.
    if (answer == CriticalAnswer::Retry && seen.size() == 2) fs::create_directories(d);
    return answer;
  });
  FindData f;
  // Answered with Abort, the search stops at once with kAborted after a single call to the
  // handler.
  EXPECT_EQ(FindFirst("D:\\*.*", 0, f), err::kAborted);
  ASSERT_EQ(seen.size(), 1u);
  // Code 2 is the not-ready case, and drive 3 is D.
  EXPECT_EQ(seen[0].code, 2);
  EXPECT_EQ(seen[0].drive, 3);
  EXPECT_FALSE(seen[0].isDevice());
  EXPECT_TRUE(seen[0].flags & critical::kAllowRetry);
  EXPECT_TRUE(seen[0].flags & critical::kAllowIgnore);

  answer = CriticalAnswer::Ignore;
  std::string path;
  EXPECT_EQ(GetCurrentDirectory('D', path), err::kCriticalBase + 2);  // never a success

  seen.clear();
  answer = CriticalAnswer::Retry;  // the disk comes back on the second try
  // The restored root is empty, so the search that finally runs finds nothing.
  EXPECT_EQ(FindFirst("D:\\*.*", 0, f), err::kNoMoreFiles);
  EXPECT_EQ(seen.size(), 2u);

  EXPECT_EQ(ReadSectorZero('D'), 0);
  fs::remove_all(d);
  EXPECT_EQ(ReadSectorZero('D'), 2);  // the drive-ready check reports, it does not ask
  EXPECT_EQ(ReadSectorZero('Q'), err::kInvalidDrive);
}

TEST_F(DosTest, DevicesInAnyDirectory) {
  fs::create_directory(c + "/sub");
  Handle h;
  uint32_t n;
  // NUL is found in any existing directory, not only at the root.
  ASSERT_EQ(Open("C:\\SUB\\NUL", OpenMode::Write, h), 0);
  bool device = false;
  IsCharacterDevice(h, device);
  EXPECT_TRUE(device);
  EXPECT_EQ(Write(h, "gone", 4, n), 0);
  EXPECT_EQ(n, 4u);
  Close(h);
  EXPECT_EQ(Open("C:\\NODIR\\NUL", OpenMode::Write, h), err::kPathNotFound);
  EXPECT_EQ(Open("C:\\nul.txt", OpenMode::Read, h), 0);  // the part before the dot counts
  Close(h);

  // A printer that pipes into a command.
  std::string out = base + "/printed";
  // A leading '|' makes the device a pipe into the command that follows it; once Close returns,
  // the output file holds everything that was written.
  ASSERT_EQ(ConfigureDevice("LPT2", "|cat > '" + out + "'"), 0);
  ASSERT_EQ(Create("LPT2", 0, h), 0);
  ASSERT_EQ(Write(h, "page\r\n", 6, n), 0);
  ASSERT_EQ(Close(h), 0);
  EXPECT_EQ(slurp(out), "page\r\n");
  // A printer to a file; PRN is LPT1.
  ASSERT_EQ(ConfigureDevice("LPT1", out), 0);
  // PRN reaches the same device as LPT1.
  ASSERT_EQ(Open("PRN", OpenMode::Write, h), 0);
  ASSERT_EQ(Write(h, "more", 4, n), 0);
  Close(h);
  EXPECT_EQ(slurp(out), "page\r\nmore");

  // A printer that is not there: a critical error naming the device.
  ASSERT_EQ(ConfigureDevice("LPT3", base + "/no/such/dir/lp"), 0);
  CriticalError seen;
  SetCriticalHandler([&](const CriticalError& e) {
    seen = e;
    return CriticalAnswer::Abort;
  });
  // The handler's Abort answer becomes kAborted, and the error names the device rather than a
  // drive.
  EXPECT_EQ(Open("LPT3", OpenMode::Write, h), err::kAborted);
  EXPECT_TRUE(seen.isDevice());
  EXPECT_EQ(seen.device, "LPT3");
  EXPECT_EQ(seen.code, 2);
}

TEST_F(DosTest, PipeDeviceWhoseCommandEndsIsAWriteFault) {
  // The command true ends at once without reading anything.
  ASSERT_EQ(ConfigureDevice("LPT2", "|true"), 0);
  Handle h;
  ASSERT_EQ(Open("LPT2", OpenMode::Write, h), 0);
  // Wait for the command to end (left unreaped, for Close to collect).
  siginfo_t ended{};
  // WNOWAIT waits for the child to exit but leaves it unreaped, so Close can still collect it.
  ASSERT_EQ(waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT), 0);
  std::string block(65536, 'x');
  uint32_t n;
  Result r = 0;
  // Writes stop at the first nonzero result, with at most four writes of 64 KiB, and that result
  // must be kCriticalBase plus 10.
  for (int i = 0; i < 4 && r == 0; ++i) r = Write(h, block.data(), uint32_t(block.size()), n);
  EXPECT_EQ(r, err::kCriticalBase + 10);
  Close(h);
}

}  // namespace
}  // namespace dostest
