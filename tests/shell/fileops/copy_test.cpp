// The copy engine on real temporary directories mapped as drives C and D.
#include "shell/fileops/copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/scan_codes.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/read_directory.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using testing::ShellRig;

// Each help-hook call appends all 25 screen rows as UTF-8 lines joined by newlines. Tests search
// them with find or read one row by line number.
std::vector<std::string> shots;
const platform::testing::TestMachine* shotMachine = nullptr;
void TakeShot() {
  std::string text;
  for (int r = 1; r <= 25; ++r) text += testing::Utf8(shotMachine->row(r)) + "\n";
  shots.push_back(text);
}

// A stand-in for the destination's free-space figures, so that space
// arithmetic is shown without filling a real disk.
std::vector<uint64_t> reportedFree;
::dos::Result ReportedSpace(char, ::dos::DiskSpace& space) {
  // The total is fixed at 1 GiB. Each call returns the first value in reportedFree and drops it
  // only while another follows, so the last value repeats. For example, {100, 200, 1 MiB} reads as
  // 100, then 200, then 1 MiB for every later measurement. reportedFree must hold at least one
  // value before diskSpaceSource points here.
  space.totalBytes = 1u << 30;
  space.freeBytes = reportedFree.front();
  if (reportedFree.size() > 1) reportedFree.erase(reportedFree.begin());
  return 0;
}

// Returns the 1-based table position of a DOS name, or 0 when the table has no such entry.
int Index(const std::string& name) {
  for (int i = 1; i <= dirTable.entryCount; ++i)
    if (EntryFileName(i) == name) return i;
  return 0;
}

class Copying : public ::testing::Test {
 protected:
  // Drive D is a sibling host directory named after C's path plus "-d". diskSpaceSource and
  // directoryChanged are globals, so both are reset here to keep one test's fake or flag out of
  // the next.
  void SetUp() override {
    testing::WriteQuietConfig(rig.drive);
    d = rig.drive.path().string() + "-d";
    fs::create_directories(d / "out");
    fs::create_directories(rig.drive.path() / "work" / "sub");
    ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + d.string());
    shots.clear();
    shotMachine = &rig.m;
    diskSpaceSource = ::dos::GetDiskSpace;
    directoryChanged = false;
  }
  // The D tree lies outside the rig's drive and is removed here, with errors ignored. The
  // disk-space source and help hook are put back for later tests.
  void TearDown() override {
    diskSpaceSource = ::dos::GetDiskSpace;
    hooks.showHelp = nullptr;
    std::error_code ec;
    fs::remove_all(d, ec);
  }
  // Files must be written before Start, because Tag looks names up in the table present after
  // Start.
  void Start() {
    ::dos::ChangeDirectory("C:\\WORK");
    rig.start();
    hooks.showHelp = TakeShot;
  }
  // Writes C:\WORK\name on the host. A date of 0 leaves the host's own modification time.
  void Work(const std::string& name, const std::string& bytes, uint16_t date = 0,
            uint16_t time = 0) {
    rig.drive.write("work/" + name, bytes);
    if (date != 0) Stamp("C:\\WORK\\" + name, date, time);
  }
  // Sets a DOS date and time through an open handle, failing the test if the file cannot be
  // opened.
  static void Stamp(const std::string& dosPath, uint16_t date, uint16_t time) {
    ::dos::Handle h = 0;
    ASSERT_EQ(::dos::Open(dosPath, ::dos::OpenMode::ReadWrite, h), 0);
    ::dos::SetFileTime(h, date, time);
    ::dos::Close(h);
  }
  // Yields {0, 0} when the file cannot be opened.
  static std::pair<uint16_t, uint16_t> StampOf(const std::string& dosPath) {
    ::dos::Handle h = 0;
    uint16_t date = 0, time = 0;
    if (::dos::Open(dosPath, ::dos::OpenMode::Read, h) == 0) {
      ::dos::GetFileTime(h, date, time);
      ::dos::Close(h);
    }
    return {date, time};
  }
  // Writes a file into D:\OUT.
  void Put(const std::string& name, const std::string& bytes) {
    // Writes directly on the host, bypassing the DOS layer, to plant an existing destination.
    std::ofstream(d / "out" / name, std::ios::binary) << bytes;
  }
  // Reads a D:\OUT file whole; a missing file reads as an empty string.
  std::string Out(const std::string& name) const {
    std::ifstream in(d / "out" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Marks entries tagged by DOS name; an unknown name fails the assertion.
  void Tag(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const int i = Index(n);
      ASSERT_GT(i, 0) << n;
      dirTable.entries[i]->tagged = 1;
    }
  }
  // Picks drive D and types the directory OUT.
  void PickOut() { rig.m.console.type("D\\OUT\r"); }

  ShellRig rig;
  // Host directory mapped as drive D.
  fs::path d;
};

TEST_F(Copying, ShouldCopyTaggedFilesKeepingStampsAndModeAndSkipTaggedDirectories) {
  const uint16_t date = ::dos::PackDate(1993, 7, 4), time = ::dos::PackTime(12, 34, 56);
  std::string exact(34056, '\0');
  // Bytes follow i*7 modulo 256, so a dropped, repeated or shifted block changes the content.
  for (size_t i = 0; i < exact.size(); ++i) exact[i] = static_cast<char>(i * 7);
  Work("exact.bin", exact, date, time);
  Work("b.txt", "bee");
  Work("empty", "");
  chmod((rig.drive.path() / "work" / "b.txt").c_str(), 0640);
  struct timespec times[2] = {{0, UTIME_OMIT}, {800000000, 123456789}};
  utimensat(AT_FDCWD, (rig.drive.path() / "work" / "b.txt").c_str(), times, 0);
  Start();
  Tag({"SUB", "EXACT.BIN", "B.TXT", "EMPTY"});
  PickOut();
  CopyEngine();

  EXPECT_EQ(Out("exact.bin"), exact);
  EXPECT_EQ(Out("b.txt"), "bee");
  EXPECT_TRUE(fs::exists(d / "out" / "empty"));
  EXPECT_FALSE(fs::exists(d / "out" / "sub"));
  // After a completed copy, no entry stays tagged.
  for (int i = 1; i <= dirTable.entryCount; ++i) EXPECT_EQ(dirTable.entries[i]->tagged, 0) << i;
  EXPECT_EQ(StampOf("D:\\OUT\\EXACT.BIN"), std::make_pair(date, time));
  struct stat st;
  ASSERT_EQ(stat((d / "out" / "b.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 800000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  EXPECT_TRUE(directoryChanged);
  // The recall keeps the destination without its drive, while destinationDirectory holds the full
  // "D:\OUT".
  EXPECT_EQ(session.recall->copyDestination.str(), "\\OUT");
  EXPECT_EQ(destinationDirectory, "D:\\OUT");
  // The current drive and directory are those from before.
  std::string here;
  ::dos::GetCurrentDirectory(0, here);
  EXPECT_EQ(here, "C:\\WORK");
}

// Each refusal shows a report that consumes the following space. Escape at the drive question ends
// the command with nothing copied.
TEST_F(Copying, ShouldRefuseTheCurrentDirectoryAndBadDirectoriesAndAskAgain) {
  Work("a.txt", "a");
  Start();
  Tag({"A.TXT"});
  // C:\WORK itself, then a missing directory (each report eats one key),
  // then Escape at the drive question.
  rig.m.console.type("C\\WORK\r ").type("D\\NOPE\r ").key(kEsc);
  CopyEngine();
  EXPECT_FALSE(fs::exists(d / "out" / "a.txt"));
  EXPECT_EQ(rig.drive.read("work/a.txt"), "a");
  // With no copy made, directoryChanged stays false, unlike the first test.
  EXPECT_FALSE(directoryChanged);
  // Both directories were asked for: the first was refused.
  EXPECT_EQ(session.recall->copyDestination.str(), "\\NOPE");
}

// Under kOlderFiles, SAME (equal stamp, equal size) is kept and OTHER (equal stamp, 5 vs 3 bytes)
// is replaced. OLDER is kept because its destination is dated a year later.
TEST_F(Copying, ShouldDecideOlderFilesByStampAndSize) {
  const uint16_t date = ::dos::PackDate(1995, 1, 1), t = ::dos::PackTime(10, 0, 0);
  Work("same.txt", "new!", date, t);
  Work("other.txt", "new!!", date, t);
  Work("older.txt", "new!", date, t);
  fs::path out = d / "out";
  std::ofstream(out / "same.txt") << "old!";
  std::ofstream(out / "other.txt") << "old";
  std::ofstream(out / "older.txt") << "old!";
  Stamp("D:\\OUT\\SAME.TXT", date, t);
  Stamp("D:\\OUT\\OTHER.TXT", date, t);
  Stamp("D:\\OUT\\OLDER.TXT", ::dos::PackDate(1996, 1, 1), t);  // newer destination
  Start();
  session.config->overwriteMode = kOlderFiles;
  Tag({"SAME.TXT", "OTHER.TXT", "OLDER.TXT"});
  PickOut();
  CopyEngine();
  EXPECT_EQ(Out("same.txt"), "old!");
  EXPECT_EQ(Out("other.txt"), "new!!");
  EXPECT_EQ(Out("older.txt"), "old!");
}

TEST_F(Copying, ShouldGiveTheVerdictsOfAnExistingDestination) {
  struct Case {
    uint16_t srcDate, srcTime;
    uint32_t srcSize;
    uint16_t dstDate, dstTime;
    uint32_t dstSize;
    char answer;
    const char* verdict;
  };
  const uint16_t d1 = ::dos::PackDate(1990, 5, 5), d2 = ::dos::PackDate(1991, 5, 5);
  const uint16_t t1 = ::dos::PackTime(1, 0, 0), t2 = ::dos::PackTime(2, 0, 0);
  // Rows: a later destination date is newer; on an equal date, a later destination time is newer
  // despite 99 bytes; an equal stamp and size agree. A size that alone differs answers 'Y', and so
  // does a source date one year later, even though the destination time is later. The date
  // therefore decides before the time.
  for (const Case& c : std::vector<Case>{
           {d1, t1, 10, d2, t1, 10, 'N', "Destination File is Newer than Source File!"},
           {d1, t1, 10, d1, t2, 99, 'N', "Destination File is Newer than Source File!"},
           {d1, t1, 10, d1, t1, 10, 'N', "Destination and Source File's Time/Date/Size Agree!"},
           {d1, t1, 10, d1, t1, 11, 'Y', "File Exists In Destination!"},
           {d2, t1, 10, d1, t2, 10, 'Y', "File Exists In Destination!"},
       }) {
    std::string verdict;
    EXPECT_EQ(OverwriteVerdict(c.srcDate, c.srcTime, c.srcSize, c.dstDate, c.dstTime, c.dstSize,
                               verdict),
              c.answer);
    EXPECT_EQ(verdict, c.verdict);
  }
}

// In prompted mode, F1 captures the question for A.TXT and Escape then ends the whole command, so
// B.TXT is never written.
TEST_F(Copying, ShouldAskInPromptedModeAndAbortOnEscape) {
  const uint16_t date = ::dos::PackDate(1995, 2, 3), t = ::dos::PackTime(4, 5, 6);
  Work("a.txt", "source", date, t);
  Work("b.txt", "bbb");
  std::ofstream(d / "out" / "a.txt") << "dest";
  Stamp("D:\\OUT\\A.TXT", date, t);
  Start();
  session.config->overwriteMode = kPrompted;
  Tag({"A.TXT", "B.TXT"});
  PickOut();
  rig.m.console.extended(platform::scan::kF1).key(kEsc);
  CopyEngine();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("File Exists In Destination!"), std::string::npos);
  EXPECT_NE(shots[0].find(" Source:      Date 02/03/1995    Time 04:05:06    Size       6"),
            std::string::npos);
  EXPECT_NE(shots[0].find(" Destination: Date 02/03/1995    Time 04:05:06    Size       4"),
            std::string::npos);
  EXPECT_NE(shots[0].find(" Overwrite the Destination File ? (Y) or (N)"), std::string::npos);
  EXPECT_EQ(Out("a.txt"), "dest");
  EXPECT_FALSE(fs::exists(d / "out" / "b.txt"));  // the command ended
}

// A destination that appears while the copy runs (here: while the first
// file's question is open) is asked about as well, never replaced unasked.
fs::path appearing;
// The file is made on the first call only; clearing appearing keeps the second question from
// rewriting it.
void TakeShotAndMakeAFile() {
  TakeShot();
  if (!appearing.empty()) std::ofstream(appearing) << "theirs";
  appearing.clear();
}

TEST_F(Copying, ShouldAskAboutADestinationMadeWhileTheCopyRuns) {
  Work("a.txt", "mine");
  Work("b.txt", "mine");
  Put("a.txt", "old");
  Start();
  session.config->overwriteMode = kPrompted;
  Tag({"A.TXT", "B.TXT"});
  PickOut();
  appearing = d / "out" / "b.txt";
  hooks.showHelp = TakeShotAndMakeAFile;
  // The first F1 and 'N' answer A.TXT. The second pair answers B.TXT, which exists only because
  // the first question created it.
  rig.m.console.extended(platform::scan::kF1).key('N').extended(platform::scan::kF1).key('N');
  CopyEngine();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shots[1].find(" Overwrite the Destination File ? (Y) or (N)"), std::string::npos);
  EXPECT_EQ(Out("a.txt"), "old");
  EXPECT_EQ(Out("b.txt"), "theirs");
}

// 5000 bytes free plus the 10000-byte file being replaced gives 15000, enough for 14000. No key is
// scripted, so copying needs no prompt.
TEST_F(Copying, ShouldCountAReusedDestinationAsFreeSpace) {
  Work("big.dat", std::string(14000, 'n'));
  std::ofstream(d / "out" / "big.dat") << std::string(10000, 'o');
  Start();
  session.config->overwriteMode = kAlways;
  reportedFree = {5000};
  diskSpaceSource = ReportedSpace;
  Tag({"BIG.DAT"});
  PickOut();
  CopyEngine();
  EXPECT_EQ(Out("big.dat"), std::string(14000, 'n'));
}

TEST_F(Copying, ShouldMeasureTheDiskAgainAfterTheDiskFullPrompt) {
  Work("big.dat", std::string(14000, 'n'));
  Start();
  // 100 and then 200 are too little for 14000 bytes, so the prompt appears. A later measurement
  // finds 1 MiB and the copy proceeds.
  reportedFree = {100, 200, 1u << 20};  // a full disk, another, then room
  diskSpaceSource = ReportedSpace;
  Tag({"BIG.DAT"});
  PickOut();
  // F1 captures the disk-full prompt; each space answers a prompt shown while the measured room
  // stays short.
  rig.m.console.extended(platform::scan::kF1).key(' ').key(' ');
  CopyEngine();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("Not Enough Room on this Disk, Insert new disk or hit Escape"),
            std::string::npos);
  EXPECT_EQ(Out("big.dat"), std::string(14000, 'n'));
}

// Between measurements the copy counts down what it wrote; when the count
// says there is no room the disk is measured again before anything is said.
TEST_F(Copying, ShouldMeasureAgainBeforeCallingTheDiskFull) {
  // Four 3000-byte files total 12000 against 10000 free. After three files the count leaves 1000,
  // too little for the fourth. The disk is measured again, finds 1 MiB, and no prompt (no shot)
  // appears.
  for (const char* name : {"A", "B", "C", "D"}) Work(name, std::string(3000, *name));
  Start();
  reportedFree = {10000, 1u << 20};
  diskSpaceSource = ReportedSpace;
  Tag({"A", "B", "C", "D"});
  PickOut();
  CopyEngine();
  EXPECT_TRUE(shots.empty());
  // Only the last value remains, so the second measurement was taken.
  EXPECT_EQ(reportedFree.size(), 1u);  // both measurements were taken
  for (const char* name : {"A", "B", "C", "D"}) EXPECT_EQ(Out(name), std::string(3000, *name));
}

TEST_F(Copying, ShouldSkipAFileLargerThanTheDisk) {
  Work("big.dat", std::string(14000, 'n'));
  Work("small", "s");
  Start();
  reportedFree = {1u << 20};
  // A 10000-byte disk cannot hold the 14000-byte file in any case, so the file is skipped after
  // one key and SMALL is still copied.
  diskSpaceSource = [](char, ::dos::DiskSpace& s) -> ::dos::Result {
    s.totalBytes = 10000;
    s.freeBytes = 10000;
    return 0;
  };
  Tag({"BIG.DAT", "SMALL"});
  PickOut();
  rig.m.console.extended(platform::scan::kF1).key(' ');
  CopyEngine();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].find("File Larger Than Destination Disk,  Cannot Copy !...  Hit a key to continue"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(d / "out" / "big.dat"));
  EXPECT_EQ(Out("small"), "s");
}

TEST_F(Copying, ShouldEndAfterTheCurrentFileWhenEscapeIsTyped) {
  Work("a", "1");
  Work("b", "2");
  Work("c", "3");
  Start();
  Tag({"A", "B", "C"});
  PickOut();
  // Escape is pressed while the copy runs rather than at a prompt: A finishes, then the command
  // stops.
  rig.m.console.key(kEsc).typeahead();
  CopyEngine();
  EXPECT_EQ(Out("a"), "1");
  EXPECT_FALSE(fs::exists(d / "out" / "b"));
  EXPECT_FALSE(fs::exists(d / "out" / "c"));
  // Entries after A were never reached and keep their tags; A and the entries before it end
  // untagged.
  for (int i = 1; i <= dirTable.entryCount; ++i)
    EXPECT_EQ(dirTable.entries[i]->tagged, i > Index("A") ? 1 : 0);
}

// The percentage stands at the right end of the line naming the file once
// the copy has taken a second, and not before.
TEST_F(Copying, ShouldShowThePercentageOfAFileThatTakesMoreThanASecond) {
  Work("big.bin", std::string(20u << 20, 'p'));  // three steps of the copy
  Start();
  session.config->overwriteMode = kAlways;
  // With no time passing per clock reading the copy never reaches a second, so the field stays
  // blank. At 400 ms per reading it exceeds a second and shows "100%".
  for (const auto& [msPerReading, expected] :
       std::vector<std::pair<uint64_t, std::string>>{{0, "    "}, {400, "100%"}}) {
    SCOPED_TRACE(msPerReading);
    shots.clear();
    Tag({"BIG.BIN"});
    PickOut();
    rig.m.console.extended(platform::scan::kF1).typeahead().key(' ');
    rig.m.console.advanceOnEachReading(msPerReading);
    CopyEngine();
    rig.m.console.advanceOnEachReading(0);
    ASSERT_EQ(shots.size(), 1u);
    std::istringstream lines(shots[0]);
    std::string line;
    // After 23 getline calls, line holds screen row 23.
    for (int r = 1; r <= 23; ++r) std::getline(lines, line);  // prompt line 2
    EXPECT_EQ(line.substr(0, 18), " Copy File BIG.BIN");
    // The percentage occupies columns 75–78.
    EXPECT_EQ(line.substr(74, 4), expected);
    EXPECT_EQ(fs::file_size(d / "out" / "big.bin"), 20u << 20);
  }
}

// A small real disk as drive D: the write fails part way.
TEST_F(Copying, ShouldLeaveNoDestinationAndTheSourceIntactWhenAWriteFails) {
  // Mounting needs privilege; without it the test is skipped.
  if (mount("tmpfs", d.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  fs::create_directories(d / "out");
  const std::string bytes(400000, 'z');
  Work("huge.bin", bytes);
  Start();
  reportedFree = {1u << 30};
  // The reported free space exceeds the file, so the failure comes from the 64 KiB tmpfs during
  // writing.
  diskSpaceSource = ReportedSpace;  // claims room, so the write itself fails
  Tag({"HUGE.BIN"});
  PickOut();
  CopyEngine();
  EXPECT_FALSE(fs::exists(d / "out" / "huge.bin"));
  EXPECT_EQ(rig.drive.read("work/huge.bin"), bytes);
  umount(d.c_str());
}

// Drive E shows the same host directory as C:\WORK; copying onto it must
// What a copy leaves at the destination, and what it says, when the
// destination exists, when the copy fails, when a name is long, and when
// the source or the destination is not a regular file. A call that would
// block on a FIFO or run on through /dev/zero ends the test by its alarm.
TEST_F(Copying, ShouldKeepTheDestinationWholeAndCopyOnlyRegularFiles) {
  struct Row {
    const char* what;
    std::function<void()> setUp;             // makes the source in C:\WORK
    const char* source;                      // its host name, tagged by its DOS name
    rlim_t sizeLimit;                        // 0: none
    std::map<std::string, std::string> out;  // D:\OUT afterwards, host name -> bytes
    const char* message;                     // on the message line during the copy
  };
  // 800000 bytes exceed the 200 KiB (204800-byte) size limit of the first row.
  const std::string big(800000, 'n');
  const auto fifo = [](const fs::path& p) { mkfifo(p.c_str(), 0644); };
  const Row rows[] = {
      {"a copy cut short by the file-size limit leaves the old destination",
       [&] {
         Work("big.bin", big);
         Put("big.bin", "old content");
       },
       "big.bin",
       200 << 10,
       {{"big.bin", "old content"}},
       "Probably Disk Full"},
      {"a complete copy replaces the old destination",
       [&] {
         Work("big.bin", big);
         Put("big.bin", "old content");
       },
       "big.bin",
       0,
       {{"big.bin", big}},
       ""},
      {"a long host name is kept, not its alias",
       [&] { Work("My Long Name.tex", "tex"); },
       "My Long Name.tex",
       0,
       {{"My Long Name.tex", "tex"}},
       ""},
      {"the destination with that long name is the one overwritten",
       [&] {
         Work("My Long Name.tex", "tex");
         Put("My Long Name.tex", "old");
       },
       "My Long Name.tex",
       0,
       {{"My Long Name.tex", "tex"}},
       ""},
      {"a host name in capitals keeps its case",
       [&] { Work("README.TXT", "r"); },
       "README.TXT",
       0,
       {{"README.TXT", "r"}},
       ""},
      {"the file with that DOS name in another case is the one overwritten",
       [&] {
         Work("README.TXT", "r");
         Put("readme.txt", "old");
       },
       "README.TXT", 0, {{"readme.txt", "r"}}, ""},
      {"a FIFO source is refused at once",
       [&] { fifo(rig.drive.path() / "work" / "ff.txt"); },
       "ff.txt",
       0,
       {},
       "Error While Reading Source File"},
      {"a link to /dev/zero is refused, nothing grows",
       [&] { symlink("/dev/zero", (rig.drive.path() / "work" / "zero.txt").c_str()); },
       "zero.txt",
       0,
       {},
       "Error While Reading Source File"},
      {"a FIFO destination is never opened",
       [&] {
         Work("ff.txt", "data");
         fifo(d / "out" / "ff.txt");
       },
       "ff.txt",
       0,
       {{"ff.txt", "<fifo>"}},
       "Cannot Write Destination File"},
  };
  Start();
  session.config->overwriteMode = kAlways;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Both directories are emptied and recreated, so each row starts from only what its setUp
    // makes.
    fs::remove_all(rig.drive.path() / "work");
    fs::remove_all(d / "out");
    fs::create_directories(rig.drive.path() / "work");
    fs::create_directories(d / "out");
    row.setUp();
    ::dos::DiskReset();
    ::dos::ChangeDirectory("C:\\WORK");
    ReadDirectory();
    std::string alias;
    std::vector<::dos::AliasEntry> table;
    ::dos::DirectoryAliases((rig.drive.path() / "work").string(), table);
    for (const auto& e : table)
      if (e.host == row.source) alias = e.alias;
    Tag({alias.c_str()});
    PickOut();
    std::string screen;
    // The message rows 20–25 are captured when the script reaches this point, after the
    // destination keys.
    rig.m.console.then([&] {
      for (int r = 20; r <= 25; ++r) screen += testing::Utf8(rig.m.row(r)) + "\n";
    });
    // RLIMIT_FSIZE is lowered only for the row that sets it, then restored after the copy so later
    // rows and tests write freely.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    if (row.sizeLimit != 0) {
      struct rlimit cut = old;
      cut.rlim_cur = row.sizeLimit;
      setrlimit(RLIMIT_FSIZE, &cut);
    }
    // A 20-second alarm ends the process if the copy blocks on a FIFO or keeps reading /dev/zero.
    alarm(20);
    CopyEngine();
    alarm(0);
    setrlimit(RLIMIT_FSIZE, &old);

    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(d / "out")) {
      const std::string name = e.path().filename().string();
      // A FIFO is recorded as "<fifo>" rather than read, since reading it would block.
      out[name] = e.is_fifo() ? "<fifo>" : Out(name);
    }
    EXPECT_EQ(out, row.out);  // no temporary file left behind either
    if (*row.message != '\0') {
      EXPECT_NE(screen.find(row.message), std::string::npos) << screen;
    }
    if (std::string(row.source) == "big.bin") {
      EXPECT_EQ(rig.drive.read("work/big.bin"), big);  // the source is untouched
    }
  }
}

// not empty the source.
TEST_F(Copying, ShouldNotTruncateASourceThatIsAlsoTheDestination) {
  Work("keep.txt", "precious");
  ::dos::ConfigureDrives("C=" + rig.drive.path().string() + ",D=" + d.string() + ",E=" +
                         (rig.drive.path() / "work").string());
  Start();
  session.config->overwriteMode = kAlways;
  Tag({"KEEP.TXT"});
  // Picks drive E and the root directory "\".
  rig.m.console.type("E\\\r");
  CopyEngine();
  EXPECT_EQ(rig.drive.read("work/keep.txt"), "precious");
}

// Three-million-byte files where C differs only in its last byte, so a mismatch is found only by
// comparing to the end.
TEST_F(Copying, ShouldCompareFilesWithTheirMessages) {
  Work("a", std::string(3000000, 'q'));
  Work("b", std::string(3000000, 'q'));
  std::string c(3000000, 'q');
  // The only difference from A lies in the final byte.
  c[2999999] = 'r';
  Work("c", c);
  Work("short", "q");
  Start();
  EXPECT_TRUE(CompareFiles("A", "B"));
  EXPECT_NE(testing::Utf8(rig.m.row(22)).find("File OK"), std::string::npos);
  rig.m.console.key(' ').key(' ').key(' ');
  EXPECT_FALSE(CompareFiles("A", "C"));
  EXPECT_FALSE(CompareFiles("A", "SHORT"));
  EXPECT_FALSE(CompareFiles("A", "MISSING"));
  EXPECT_FALSE(CompareFiles("MISSING", "A"));
  // Shows every scripted key was read by the comparisons' messages.
  EXPECT_TRUE(rig.m.console.scriptDone());
}

}  // namespace
}  // namespace shell
