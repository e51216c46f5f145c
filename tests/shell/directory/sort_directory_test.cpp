/*
 * Checks SortDirectory on tables loaded through the dirtest fixture: each case loads a fixed
 * listing in DOS order, sorts it under one key letter with or without directories first, and
 * compares the resulting name order. Further checks cover names that sort below ".", stability
 * when keys tie, EntryGreater on identical entries, and sizes too large for 32 bits.
 */
#include <gtest/gtest.h>

#include "shell/directory/sort_directory.h"
#include "tests/shell/directory/directory_fixture.h"

namespace shell {
namespace {

using dirtest::DosDate;
using dirtest::DosTime;
using dirtest::EntrySpec;
using Names = std::vector<std::string>;

// DOS order of a subdirectory: ".." first, directories and files mixed,
// names below "." ("$", "-"), equal dates with different names.
const std::vector<EntrySpec> kListing = {
    {"..", 0x10, 0, 0, 0},
    {"ZDIR", 0x10, DosDate(1990, 2, 3), DosTime(12, 0, 0), 0},
    {"B.TXT", 0x20, DosDate(1990, 2, 3), DosTime(13, 5, 4), 300},
    {"$", 0x20, DosDate(1992, 1, 1), DosTime(9, 0, 0), 50},
    {"ADIR", 0x10, DosDate(1995, 1, 1), DosTime(8, 0, 0), 0},
    {"A.TXT", 0x20, DosDate(1991, 5, 6), DosTime(7, 0, 0), 100},
    {"-", 0x20, DosDate(1992, 1, 1), DosTime(9, 0, 2), 51},
    {"A.C", 0x20, DosDate(1989, 12, 31), DosTime(23, 59, 58), 200},
    {"Z.A", 0x20, DosDate(1995, 1, 1), DosTime(0, 0, 2), 1},
};

TEST(SortDirectory, ShouldOrderTheListingUnderEveryKey) {
  // The key letter picks the sort, dirsFirst asks for directories ahead of files, and order is the
  // expected names. The 'O' and '?' rows expect the listing exactly as loaded, so those keys leave
  // DOS order unchanged.
  struct Case {
    char key;
    bool dirsFirst;
    Names order;
  } cases[] = {
      {'N', false, {"$", "-", "..", "A.C", "A.TXT", "ADIR", "B.TXT", "Z.A", "ZDIR"}},
      {'N', true, {"..", "ADIR", "ZDIR", "$", "-", "A.C", "A.TXT", "B.TXT", "Z.A"}},
      // Extension: directories first whatever dirsFirst says.
      {'E', false, {"..", "ADIR", "ZDIR", "$", "-", "Z.A", "A.C", "A.TXT", "B.TXT"}},
      {'E', true, {"..", "ADIR", "ZDIR", "$", "-", "Z.A", "A.C", "A.TXT", "B.TXT"}},
      // Date: oldest first, the same day by name, the time of day unused.
      {'D', false, {"..", "A.C", "B.TXT", "ZDIR", "A.TXT", "$", "-", "ADIR", "Z.A"}},
      {'D', true, {"..", "A.C", "B.TXT", "ZDIR", "A.TXT", "$", "-", "ADIR", "Z.A"}},
      // Size: the three directories tie at 0; ties keep the order the
      // gaps leave them in, ".." first.
      {'S', false, {"..", "ZDIR", "ADIR", "Z.A", "$", "-", "A.TXT", "A.C", "B.TXT"}},
      {'S', true, {"..", "ZDIR", "ADIR", "Z.A", "$", "-", "A.TXT", "A.C", "B.TXT"}},
      // Time of day, whatever the date.
      {'T', false, {"..", "Z.A", "A.TXT", "ADIR", "$", "-", "ZDIR", "B.TXT", "A.C"}},
      {'O', true, {"..", "ZDIR", "B.TXT", "$", "ADIR", "A.TXT", "-", "A.C", "Z.A"}},
      {'?', true, {"..", "ZDIR", "B.TXT", "$", "ADIR", "A.TXT", "-", "A.C", "Z.A"}},
  };
  // The table is reloaded for every case so that each sort starts from DOS order rather than from
  // the order the previous case left.
  for (const Case& c : cases) {
    dirtest::LoadTable(kListing);
    SortDirectory(c.key, c.dirsFirst);
    EXPECT_EQ(dirtest::TableNames(), c.order) << c.key << " dirsFirst " << c.dirsFirst;
  }
}

// In ASCII, '$' (0x24) and '-' (0x2D) sort below '.' (0x2E). So "-D" precedes ".." by name, and
// with dirsFirst the parent is not forced to the top.
TEST(SortDirectory, ShouldPutDirectoriesNamedBelowTheDotBeforeTheParent) {
  const std::vector<EntrySpec> listing = {
      {"..", 0x10}, {"B", 0x20}, {"-D", 0x10}, {"$", 0x20}, {"A", 0x10}};
  struct Case {
    char key;
    bool dirsFirst;
    Names order;
  } cases[] = {
      {'N', true, {"-D", "..", "A", "$", "B"}},
      {'N', false, {"$", "-D", "..", "A", "B"}},
      {'E', false, {"-D", "..", "A", "$", "B"}},
  };
  for (const Case& c : cases) {
    dirtest::LoadTable(listing);
    SortDirectory(c.key, c.dirsFirst);
    EXPECT_EQ(dirtest::TableNames(), c.order) << c.key << " dirsFirst " << c.dirsFirst;
  }
}

// With seven entries sharing date, time and size, a stable sort must keep the loaded order even
// though the names are out of alphabetical order.
TEST(SortDirectory, ShouldNeverSwapEqualKeys) {
  // Every key equal under each sort: DOS order must survive untouched.
  std::vector<EntrySpec> same;
  for (const char* n : {"Q.TXT", "B.TXT", "Z.TXT", "A.TXT", "M.TXT", "C.TXT", "K.TXT"})
    same.push_back({n, 0x20, DosDate(2000, 1, 1), DosTime(1, 2, 4), 7});
  // Only size and time are checked on the table, because the names differ and the other keys would
  // reorder them.
  for (char key : {'S', 'T'}) {
    dirtest::LoadTable(same);
    SortDirectory(key, true);
    EXPECT_EQ(dirtest::TableNames(), (Names{"Q.TXT", "B.TXT", "Z.TXT", "A.TXT", "M.TXT", "C.TXT", "K.TXT"}))
        << key;
  }
  // a and b are copies of the same entry, so no key may call one greater than the other.
  DirEntry a = *dirTable.entries[1], b = *dirTable.entries[1];
  for (char key : {'N', 'E', 'D', 'S', 'T'}) EXPECT_FALSE(EntryGreater(a, b, key, true)) << key;
}

// 3000000000 is above 2147483647. A size held in a signed 32-bit value would turn negative and put
// BIG ahead of SMALL.
TEST(SortDirectory, ShouldSortSizesAboveTwoGigabytesAfterSmallOnes) {
  dirtest::LoadTable({{"BIG", 0x20, 0, 0, 3000000000LL}, {"SMALL", 0x20, 0, 0, 10}});
  SortDirectory('S', true);
  EXPECT_EQ(dirtest::TableNames(), (Names{"SMALL", "BIG"}));
}

}  // namespace
}  // namespace shell
