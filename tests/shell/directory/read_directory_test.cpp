/*
 * Checks the reading of the current DOS directory from a temporary drive into the table and onto
 * the screen. It covers the path line, the parent entry listed first, upper-cased and sorted
 * names, the counters, the 1024-entry limit and how the windows fill at 25 and 50 lines. It also
 * covers the retry and abort paths when a removable drive goes away, and the Files and Sort
 * commands that read the directory again. Each test builds its own TestMachine and TempDrive, and
 * some set session.config before reading.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/testing/test_console.h"
#include "shell/core/shell_state.h"
#include "shell/directory/files_command.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/sort_command.h"
#include "tests/shell/directory/directory_fixture.h"
#include "tests/shell/directory/temp_drive.h"

namespace shell {
namespace {

using platform::testing::TestMachine;
using dirtest::DosDate;
using dirtest::DosTime;
using dirtest::TempDrive;
using Names = std::vector<std::string>;

TEST(ReadDirectory, ShouldShowNoFilesFoundInAnEmptyRoot) {
  TestMachine m;
  TempDrive drive;
  // An empty root gives no entries. The path line still reads C:\, the window says No Files Found,
  // and message row 22 is blank.
  ReadDirectory();
  EXPECT_EQ(dirTable.entryCount, 0);
  EXPECT_TRUE(dirTable.atRoot);
  EXPECT_EQ(dirTable.currentPath, "C:\\");
  EXPECT_EQ(m.text(1, 1, 4), "C:\\ ");
  EXPECT_EQ(m.text(3, 2, 15), "No Files Found");
  EXPECT_EQ(m.attr(3, 2), 0x30);
  EXPECT_EQ(m.text(22, 1, 80), std::string(80, ' '));  // status cleared
}

TEST(ReadDirectory, ShouldListASubdirectoryWithItsParentFirst) {
  TestMachine m;
  TempDrive drive;
  drive.dir("sub/inner");
  drive.file("sub/b.txt", 1234, DosDate(1990, 2, 3), DosTime(13, 5, 4));
  drive.file("sub/a.txt", 7, DosDate(2001, 12, 24), DosTime(23, 59, 58));
  drive.file("sub/!bang", 1, DosDate(1980, 1, 1), 0);
  ASSERT_EQ(::dos::ChangeDirectory("C:\\SUB"), 0);
  // windowType 0 picks the wide window, as the mapping further down (Narrow gives 1) shows.
  session.config->windowType = 0;
  ReadDirectory();
  EXPECT_FALSE(dirTable.atRoot);
  EXPECT_EQ(m.text(1, 1, 7), "C:\\SUB ");
  // The parent comes first, then directories, then files by name, with !BANG before A.TXT.
  // dirCount includes "..". bytesUsed is 1234 + 7 + 1 = 1242.
  EXPECT_EQ(dirtest::TableNames(), (Names{"..", "INNER", "!BANG", "A.TXT", "B.TXT"}));
  EXPECT_EQ(m.text(3, 2, 49), " Move Up  One  Directory  00/00/1980   00:00:00 ");
  EXPECT_EQ(m.text(4, 2, 15), " INNER        ");
  EXPECT_EQ(m.text(6, 2, 49), " A        TXT         7   12/24/2001   23:59:58 ");
  EXPECT_EQ(m.text(7, 2, 49), " B        TXT      1234   02/03/1990   13:05:04 ");
  EXPECT_EQ(dirTable.dirCount, 2);
  EXPECT_EQ(dirTable.bytesUsed, 1242);
}

// A dangling link is listed as an empty file: the length of the path it
// names is not content, so "Bytes Used" counts only the real file.
TEST(ReadDirectory, ShouldCountADanglingLinkAsNoBytes) {
  TestMachine m;
  TempDrive drive;
  drive.file("real.txt", 1000);
  // The link's target does not exist, so only REAL.TXT's 1000 bytes may count.
  ASSERT_EQ(symlink("/no/such/place/with/a/long/name", (drive.root() / "gone.txt").c_str()), 0);
  ReadDirectory();
  EXPECT_EQ(dirtest::TableNames(), (Names{"GONE.TXT", "REAL.TXT"}));
  EXPECT_EQ(dirTable.bytesUsed, 1000);
}

TEST(ReadDirectory, ShouldColourAndCountHiddenAndSystemFiles) {
  TestMachine m;
  TempDrive drive;
  drive.file("hidden.txt");
  drive.file("io.sys");
  drive.file("plain.txt");
  drive.dir("secret");
  drive.attributes("hidden.txt", 0x22);
  drive.attributes("io.sys", 0x27);
  drive.attributes("secret", 0x12);
  // The hidden directory is listed first as a directory and counts only toward dirCount.
  // HIDDEN.TXT and IO.SYS make hiddenCount 2 and are drawn with attribute 0x3F, and PLAIN.TXT with
  // 0x30.
  ReadDirectory();
  EXPECT_EQ(dirtest::TableNames(), (Names{"SECRET", "HIDDEN.TXT", "IO.SYS", "PLAIN.TXT"}));
  EXPECT_EQ(dirTable.hiddenCount, 2);
  EXPECT_EQ(dirTable.dirCount, 1);
  EXPECT_EQ(m.attr(3, 2), 0x0F);  // the cursor on the hidden directory
  EXPECT_EQ(m.attr(4, 2), 0x3F);
  EXPECT_EQ(m.attr(5, 2), 0x3F);
  EXPECT_EQ(m.attr(6, 2), 0x30);
  EXPECT_EQ(m.text(3, 2, 15), "\x10SECRET       ");
}

TEST(ReadDirectory, ShouldKeepTheFirst1024EntriesAndSayItOnce) {
  // Both 1024 and 1025 files leave exactly 1024 entries, F0000.TXT to F1023.TXT. Only the 1025
  // case shows the message that waits for a key.
  for (int files : {1024, 1025}) {
    TestMachine m;
    TempDrive drive;
    for (int i = 0; i < files; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "f%04d.txt", i);
      drive.file(name);
    }
    // Sort key 'O' matches the Off choice of the sort prompt checked below.
    session.config->sortKey = 'O';
    ReadDirectory();
    EXPECT_EQ(dirTable.entryCount, 1024) << files;
    EXPECT_EQ(EntryFileName(1), "F0000.TXT");
    EXPECT_EQ(EntryFileName(1024), "F1023.TXT");
    // The message waits for a key once (the test console's fallback key).
    EXPECT_EQ(m.console.fallbacksUsed(), files == 1025 ? 1 : 0) << files;
  }
}

TEST(ReadDirectory, ShouldFillNarrowAndWideWindowsAt25And50Lines) {
  struct Case {
    int rows;
    WindowType type;
    int lastRow;        // bottom entry row
    int secondColumn;   // 1-based entry shown at the top of column two (0: none)
  } cases[] = {
      {25, WindowType::Narrow, 20, 19},
      {50, WindowType::Narrow, 45, 44},
      {25, WindowType::Wide, 20, 0},
      {50, WindowType::Wide, 45, 0},
  };
  for (const Case& c : cases) {
    TestMachine m(c.rows);
    TempDrive drive;
    // Two hundred files n001..n200, each as many bytes as its number, more than any single page
    // holds.
    for (int i = 1; i <= 200; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "n%03d", i);
      drive.file(name, i);
    }
    session.config->windowType = c.type == WindowType::Narrow ? 1 : 0;
    ReadDirectory();
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, type " << int(c.type));
    EXPECT_EQ(m.text(3, 2, 15), " N001         ");
    // Each column holds rows - 7 entries: 18 at 25 lines and 43 at 50. The last entry row is
    // therefore 20 or 45, and the frame row below it stays blank with a down arrow in column 1.
    const int perColumn = c.rows - 7;
    char last[32];
    std::snprintf(last, sizeof last, " N%03d         ", perColumn);
    EXPECT_EQ(m.text(c.lastRow, 2, 15), last);
    EXPECT_EQ(m.text(c.lastRow + 1, 2, 15), std::string(14, ' '));  // frame row untouched
    // The narrow window's second column starts with entry perColumn + 1, so 19 or 44. The wide
    // window shows N001's size, 1, in that space instead.
    if (c.secondColumn != 0) {
      char second[32];
      std::snprintf(second, sizeof second, " N%03d         ", c.secondColumn);
      EXPECT_EQ(m.text(3, 17, 30), second);
    } else {
      EXPECT_EQ(m.text(3, 17, 25), "       1 ");
    }
    EXPECT_EQ(m.ch(c.lastRow + 1, 1), 25);  // more below
  }
}

TEST(ReadDirectory, ShouldAskAgainForARemovedDriveAndRetryOnceItIsBack) {
  TestMachine m;
  TempDrive drive;
  drive.dir("disk/sub");
  drive.file("disk/sub/one.txt");
  drive.file("disk/sub/two.txt");
  const std::filesystem::path disk = drive.root() / "disk";
  const std::filesystem::path away = drive.root() / "away";
  // Drive A is marked removable and mapped to the disk directory, with C as the root. Renaming
  // disk to away below makes A's files unreachable.
  ASSERT_EQ(::dos::ConfigureDrives("C=" + drive.root().string() + ",A=" + disk.string() + ":removable"), 0);
  ASSERT_EQ(::dos::SelectDrive('A'), 0);
  ASSERT_EQ(::dos::ChangeDirectory("A:\\SUB"), 0);
  ReadDirectory();
  ASSERT_EQ(dirTable.entryCount, 3);

  std::vector<std::string> questions;
  // The user puts the disk back while the question is up, then answers R.
  ::dos::SetCriticalHandler([&](const ::dos::CriticalError& e) {
    questions.push_back(CriticalErrorText(e));
    std::filesystem::rename(away, disk);
    m.console.type("r");
    return CriticalErrorHandler(e);
  });
  std::filesystem::rename(disk, away);
  ReadDirectory();
  ASSERT_FALSE(questions.empty());
  EXPECT_EQ(questions[0], "Device Not Ready on Drive A   (A)bort   (R)etry   (I)gnore ?");
  EXPECT_EQ(dirtest::TableNames(), (Names{"..", "ONE.TXT", "TWO.TXT"}));
  EXPECT_EQ(m.text(1, 1, 9), "A:\\SUB   ");

  // Abort: what was read so far stays, and drive A is selected again.
  InstallCriticalErrorHandler();
  std::filesystem::rename(disk, away);
  m.console.type("aaaa");
  ReadDirectory();
  EXPECT_EQ(dirtest::TableNames(), (Names{".."}));
  EXPECT_EQ(::dos::CurrentDrive(), 'A');
  EXPECT_EQ(m.text(1, 1, 9), std::string(9, ' '));  // no path line
  EXPECT_EQ(m.text(11, 1, 80).find("Critical"), std::string::npos);  // box gone
  // The disk directory goes back under its first name.
  std::filesystem::rename(away, disk);
}

TEST(ReadDirectory, ShouldRereadAfterTheFilesCommand) {
  TestMachine m;
  TempDrive drive;
  drive.dir("work");
  ASSERT_EQ(::dos::ChangeDirectory("C:\\WORK"), 0);
  ReadDirectory();
  ASSERT_EQ(dirTable.entryCount, 1);
  drive.file("work/new.txt", 3);
  // The Files command must read the directory again, so the file created after the first read
  // shows up.
  FilesCommand();
  EXPECT_EQ(dirtest::TableNames(), (Names{"..", "NEW.TXT"}));
}

TEST(SortCommand, ShouldAskAndReadTheDirectoryInTheChosenOrder) {
  struct Case {
    const char* keys;
    char sortKey;
    bool dirsFirst;
    Names order;
    const char* line2;
  } cases[] = {
      {"s", 'S', true, {"DIR", "SMALL.C", "BIG.A"},
       " Sort Directory By .... (N)ame  (E)xtension  (D)ate  (S)ize  (T)ime  (O)ff"},
      {"nn", 'N', false, {"BIG.A", "DIR", "SMALL.C"},
       " Do You Want the Directory Entries First ?    (Y)es    (N)o "},
      {"n\r", 'N', true, {"DIR", "BIG.A", "SMALL.C"},
       " Do You Want the Directory Entries First ?    (Y)es    (N)o "},
      {"e", 'E', true, {"DIR", "BIG.A", "SMALL.C"}, nullptr},
      {"\x1b", 'T', true, {"BIG.A", "SMALL.C", "DIR"}, nullptr},  // Esc: nothing changes
  };
  for (const Case& c : cases) {
    TestMachine m;
    TempDrive drive;
    drive.file("big.a", 100, DosDate(1990, 1, 1), DosTime(12, 0, 0));
    drive.file("small.c", 1, DosDate(1990, 1, 1), DosTime(13, 0, 0));
    drive.dir("dir", DosDate(1990, 1, 1), DosTime(23, 0, 0));
    session.config->sortKey = 'T';
    ReadDirectory();
    m.console.type(c.keys);
    SortCommand();
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(session.config->sortKey, c.sortKey);
    EXPECT_EQ(session.config->dirsFirst != 0, c.dirsFirst);
    EXPECT_EQ(dirtest::TableNames(), c.order);
    if (c.line2 != nullptr) {
      // Only the start of row 23 is compared, so the columns after the question text do not
      // matter.
      EXPECT_EQ(m.text(23, 1, 80).substr(0, std::string(c.line2).size()), c.line2);
    }
  }
}

TEST(SortCommand, ShouldShowTheCurrentSettings) {
  TestMachine m;
  TempDrive drive;
  session.config->sortKey = 'D';
  // Esc at the first question still leaves rows 24 and 25 showing the current sort and the hint.
  m.console.type("\x1b");
  SortCommand();
  EXPECT_EQ(m.text(24, 2, 33), "Directory Sort is Currently Date");
  EXPECT_EQ(m.text(25, 2, 74),
            "Select the Way to Sort Directory by Capital Letter or hit <ESC> to return");
  // With dirsFirst 0, the second question reports the priority as OFF. Enter at that question
  // keeps it unchanged.
  session.config->dirsFirst = 0;
  m.console.type("n\r");
  SortCommand();
  EXPECT_EQ(m.text(24, 2, 36), "Currently Directory Priority is OFF");
  EXPECT_EQ(m.text(25, 2, 55), "Yes to List SubDirectories First or <CR> for No Change");
}

}  // namespace
}  // namespace shell
