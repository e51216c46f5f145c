/*
 * Checks the directory table: the text form of DOS date and time words, the twelve-character
 * stored name and the name rebuilt from it, the directory, hidden and byte counters, the fixed
 * entry limit, and the root-path test. Table entries are numbered from 1.
 */
#include <gtest/gtest.h>

#include "shell/directory/dir_table.h"
#include "tests/shell/directory/directory_fixture.h"

namespace shell {
namespace {

using dirtest::DosDate;
using dirtest::DosTime;

TEST(DirTable, ShouldFormatDosStampsWithLeadingZeros) {
  EXPECT_EQ(FormatDosTime(DosTime(13, 5, 4)), "13:05:04");
  EXPECT_EQ(FormatDosTime(0), "00:00:00");
  EXPECT_EQ(FormatDosTime(DosTime(23, 59, 58)), "23:59:58");
  EXPECT_EQ(FormatDosDate(DosDate(1990, 2, 3)), "02/03/1990");
  // A zero date word still prints the year as 1980, because the year field counts from 1980.
  EXPECT_EQ(FormatDosDate(0), "00/00/1980");
  EXPECT_EQ(FormatDosDate(DosDate(2107, 12, 31)), "12/31/2107");
}

// The stored form pads the base name to 9 columns and the extension to 3. For example, "READ.ME"
// becomes READ plus five spaces, then ME plus one space. ".." and names with no extension keep
// every column after the name blank.
TEST(DirTable, ShouldStoreNamesInTheirTwelveCharacterForm) {
  struct Case {
    const char* dos;
    const char* table;
    const char* back;
  } cases[] = {
      {"READ.ME", "READ     ME ", "READ.ME"},
      {"..", "..          ", ".."},
      {"COMMAND.COM", "COMMAND  COM", "COMMAND.COM"},
      {"NOEXT", "NOEXT       ", "NOEXT"},
      {"A.B", "A        B  ", "A.B"},
      {"$", "$           ", "$"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableName(c.dos), c.table) << c.dos;
    dirtest::LoadTable({{c.dos}});
    EXPECT_EQ(dirTable.entries[1]->nameText(), c.table) << c.dos;
    EXPECT_EQ(EntryFileName(1), c.back) << c.dos;
  }
}

TEST(DirTable, ShouldCountDirectoriesHiddenFilesAndBytes) {
  // Expected counts: 3 directories (.., SUB, SECRET) and 3 hidden entries, namely the files with
  // the hidden or system bit (IO.SYS, H.TXT, S.TXT). The bytes are 100 + 20 + 3 + 4000000000 =
  // 4000000123, more than 32 bits can hold.
  dirtest::LoadTable({{"..", 0x10},
                      {"SUB", 0x10},
                      {"SECRET", 0x12},  // a hidden directory counts as a directory only
                      {"IO.SYS", 0x27, 0, 0, 100},
                      {"H.TXT", 0x22, 0, 0, 20},
                      {"S.TXT", 0x24, 0, 0, 3},
                      {"PLAIN.TXT", 0x20, 0, 0, 4000000000LL}});
  EXPECT_EQ(dirTable.entryCount, 7);
  EXPECT_EQ(dirTable.dirCount, 3);
  EXPECT_EQ(dirTable.hiddenCount, 3);
  EXPECT_EQ(dirTable.bytesUsed, 4000000123LL);
  dirTable.entries[2]->tagged = 1;
  dirTable.entries[5]->tagged = 1;
  // ClearAllTags must reset the tags on every entry, not only on the two that were set.
  ClearAllTags();
  for (int i = 1; i <= dirTable.entryCount; ++i) EXPECT_EQ(dirTable.entries[i]->tagged, 0);
}

TEST(DirTable, ShouldRefuseTheEntryAfterTheLastSlotAndReleaseAllAtOnce) {
  // The table is filled to kMaxEntries, whose last file is F1024.TXT. Appending one more fails and
  // leaves the count as it was, and asking for an index past the end gives an empty name.
  dirtest::LoadFiles(kMaxEntries);
  EXPECT_EQ(dirTable.entryCount, kMaxEntries);
  EXPECT_FALSE(AppendEntry({"MORE.TXT"}));
  EXPECT_EQ(dirTable.entryCount, kMaxEntries);
  EXPECT_EQ(EntryFileName(kMaxEntries), "F1024.TXT");
  EXPECT_EQ(EntryFileName(kMaxEntries + 1), "");
  // ReleaseEntries empties the table and zeroes the byte count, and the next entry appended starts
  // untagged.
  ReleaseEntries();
  EXPECT_EQ(dirTable.entryCount, 0);
  EXPECT_EQ(dirTable.bytesUsed, 0);
  EXPECT_TRUE(AppendEntry({"NEW.TXT"}));
  EXPECT_EQ(dirTable.entries[1]->tagged, 0);
}

TEST(DirTable, ShouldTellARootPath) {
  // Only a drive letter, a colon and a backslash with nothing after them counts as a root.
  EXPECT_TRUE(PathIsRoot("C:\\"));
  EXPECT_FALSE(PathIsRoot("C:\\TOOLS"));
  EXPECT_FALSE(PathIsRoot("C:"));
  EXPECT_FALSE(PathIsRoot(""));
}

}  // namespace
}  // namespace shell
