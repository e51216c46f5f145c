/*
 * Checks the file window. It covers the geometry worked out for each screen size and window type,
 * the drawing of entries, frames and status panels, and the cursor and paging moves for each key
 * and mouse pick. Each case rebuilds the shared fileWindow through SetWindow and loads a table
 * through the directory fixture before ShowFromTop draws it, and then the keys go through
 * FileWindowKey. Positions are read back as a View of the window's first and last index and the
 * cursor.
 */
#include <gtest/gtest.h>

#include "platform/testing/test_console.h"
#include "shell/directory/file_window.h"
#include "tests/shell/directory/directory_fixture.h"

namespace shell {
namespace {

using platform::testing::TestMachine;
using dirtest::DosDate;
using dirtest::DosTime;

// Clears all window state so that no cursor or page carries over from an earlier case, then
// computes the geometry for an 80-column screen.
void SetWindow(int rows, WindowType type, bool status = true, bool keyStatus = true) {
  fileWindow = FileWindow{};
  fileWindow.geometry = ComputeFileWindow(rows, 80, status, keyStatus, type);
}

// Index (1-based) of the cursor entry and the window's page, for tables.
struct View {
  // The expected values show top and last counted from 0, while the cursor is 1-based. For
  // example, {0, 53, 1} is a full narrow page with the cursor on the first entry.
  int top, last, cursor;
  bool operator==(const View&) const = default;
};
View Now() { return {fileWindow.topIndex, fileWindow.lastIndex, CurrentIndex()}; }
std::ostream& operator<<(std::ostream& os, const View& v) {
  return os << "{top " << v.top << ", last " << v.last << ", cursor " << v.cursor << "}";
}

// Keys repeats one key code n times, and the + below joins two key lists, so that long runs of
// Down can be written short.
std::vector<uint8_t> Keys(int n, uint8_t code) { return std::vector<uint8_t>(n, code); }
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  for (uint8_t k : b) a.push_back(k);
  return a;
}

// pageRows is rows - 7, giving 18, 36 and 43. pageSize is columns times pageRows, for example 3 x
// 18 = 54. Without the status panel the narrow window widens to column 76 with 5 columns. The
// statistics panel shows at 25 rows only when the key status is off (top row 15); at 43 and 50
// rows it shows with the attribute panel (top row 24).
TEST(FileWindow, ShouldComputeTheGeometryOfEachScreen) {
  struct Case {
    int rows;
    WindowType type;
    bool status, keyStatus;
    int winRight, columns, pageRows, pageSize;
    bool statistics, attributes;
    int statisticsTop;
  } cases[] = {
      {25, WindowType::Narrow, true, true, 46, 3, 18, 54, false, false, 0},
      {25, WindowType::Narrow, true, false, 46, 3, 18, 54, true, false, 15},
      {25, WindowType::Narrow, false, true, 76, 5, 18, 90, false, false, 0},
      {25, WindowType::Wide, true, true, 50, 1, 18, 18, false, false, 0},
      {25, WindowType::Wide, false, true, 50, 1, 18, 18, false, false, 0},
      {43, WindowType::Narrow, true, true, 46, 3, 36, 108, true, true, 24},
      {50, WindowType::Narrow, true, true, 46, 3, 43, 129, true, true, 24},
      {50, WindowType::Wide, true, true, 50, 1, 43, 43, true, true, 24},
  };
  for (const Case& c : cases) {
    const FileWindowGeometry g = ComputeFileWindow(c.rows, 80, c.status, c.keyStatus, c.type);
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, type " << int(c.type));
    EXPECT_EQ(g.winRight, c.winRight);
    EXPECT_EQ(g.columns, c.columns);
    EXPECT_EQ(g.pageRows, c.pageRows);
    EXPECT_EQ(g.pageSize, c.pageSize);
    EXPECT_EQ(g.winBottom, c.rows - 3);
    EXPECT_EQ(g.statistics.shown, c.statistics);
    EXPECT_EQ(g.attributes.shown, c.attributes);
    if (c.statistics) {
      EXPECT_EQ(g.statistics.top, c.statisticsTop);
    }
  }
}

// The entries are a parent link, a dated directory, a file with the read-only, hidden, system and
// archive bits, and a plain file. Together they cover every style of drawing.
const std::vector<dirtest::EntrySpec> kEntries = {
    {"..", 0x10},
    {"SUB", 0x10, DosDate(1990, 2, 3), DosTime(13, 5, 4), 0},
    {"IO.SYS", 0x27, DosDate(1991, 1, 1), DosTime(0, 0, 0), 40566},
    {"README.TXT", 0x20, DosDate(1994, 3, 15), DosTime(10, 30, 0), 1234},
};

TEST(FileWindow, ShouldDrawEveryKindOfEntryInTheNarrowWindow) {
  TestMachine m;
  SetWindow(25, WindowType::Narrow);
  dirtest::LoadTable(kEntries);
  dirTable.entries[4]->tagged = 1;
  // The cursor starts on row 3, the first entry. Directories are marked with \x10, tagged files
  // with \xAF, and hidden or system entries use attribute 0x3F.
  ShowFromTop();
  EXPECT_EQ(m.text(3, 2, 15), " Move Up  One ");
  EXPECT_EQ(m.text(4, 2, 15), "\x10SUB          ");
  EXPECT_EQ(m.text(5, 2, 15), " IO       SYS ");
  EXPECT_EQ(m.text(6, 2, 15), "\xAFREADME   TXT ");
  EXPECT_EQ(m.attr(3, 2), 0x0F);   // cursor
  EXPECT_EQ(m.attr(4, 2), 0x30);   // file characters
  EXPECT_EQ(m.attr(5, 15), 0x3F);  // hidden & system
  dirTable.entries[2]->tagged = 1;
  // Redrawing one entry must pick up the new tag on SUB's row. SUB is table entry 2, and it is
  // redrawn here by DrawEntry(1).
  DrawEntry(1);
  EXPECT_EQ(m.text(4, 2, 15), "\xFBSUB          ");
  // Corners: nothing above or below the page.
  EXPECT_EQ(m.ch(2, 1), 213);
  EXPECT_EQ(m.ch(21, 1), 212);
}

TEST(FileWindow, ShouldDrawSizeDateAndTimeInTheWideWindow) {
  TestMachine m;
  SetWindow(25, WindowType::Wide);
  dirtest::LoadTable(kEntries);
  dirTable.entries[2]->tagged = 1;
  ShowFromTop();
  // The wide window adds the size, or the word Directory, then the date and the time. The parent
  // link shows a zero stamp as 00/00/1980 00:00:00.
  EXPECT_EQ(m.text(3, 2, 49), " Move Up  One  Directory  00/00/1980   00:00:00 ");
  EXPECT_EQ(m.text(4, 2, 49), "\xAFSUB           Directory  02/03/1990   13:05:04 ");
  EXPECT_EQ(m.text(5, 2, 49), " IO       SYS     40566   01/01/1991   00:00:00 ");
  EXPECT_EQ(m.text(6, 2, 49), " README   TXT      1234   03/15/1994   10:30:00 ");
}

TEST(FileWindow, ShouldKeepTheSeparatorsWhenClearing) {
  TestMachine m;
  SetWindow(25, WindowType::Wide);
  // Every cell is first filled with the separator character, so that the clear can be seen to keep
  // columns 1, 16, 26, 39 and 50 and to blank the rest.
  for (int r = 3; r <= 20; ++r)
    for (int c = 1; c <= 50; ++c) m.machine.video.put(r, c, {179, 0x3F});
  dirtest::LoadTable({});
  ShowFromTop();
  EXPECT_EQ(m.text(3, 2, 15), "No Files Found");
  EXPECT_EQ(m.attr(3, 2), 0x30);
  for (int c : {1, 16, 26, 39, 50}) EXPECT_EQ(m.ch(10, c), 179) << c;
  EXPECT_EQ(m.ch(10, 2), ' ');
  EXPECT_EQ(m.ch(10, 49), ' ');
  // No entries: no key does harm.
  for (uint8_t k : {71, 72, 73, 75, 77, 79, 80, 81, 150}) FileWindowKey(k, 5, 5);
  EXPECT_EQ(CurrentIndex(), 0);
  EXPECT_EQ(CurrentEntry().entry, nullptr);
}

TEST(FileWindow, ShouldFollowTheCursorInTheStatusPanels) {
  // At 50 rows both panels are shown. After two Downs the cursor is on IO.SYS, whose date, time
  // and size fill rows 24..26 from column 55.
  TestMachine m(50);
  SetWindow(50, WindowType::Narrow);
  dirtest::LoadTable(kEntries);
  ShowFromTop();
  FileWindowKey(80, 0, 0);  // Down
  FileWindowKey(80, 0, 0);  // Down: IO.SYS
  EXPECT_EQ(m.text(24, 55, 64), "01/01/1991");
  EXPECT_EQ(m.text(25, 55, 64), "  00:00:00");
  EXPECT_EQ(m.text(26, 55, 64), "     40566");
  EXPECT_EQ(m.attr(24, 55), 0x70);
  // Directory, hidden, read-only, system, archive.
  const std::string marks = {char(m.ch(16, 65)), char(m.ch(17, 65)), char(m.ch(18, 65)),
                             char(m.ch(19, 65)), char(m.ch(20, 65))};
  // IO.SYS has attribute 0x27, so every mark but the directory one is set.
  EXPECT_EQ(marks, " \xFB\xFB\xFB\xFB");
  EXPECT_EQ(CurrentEntry().name, "IO.SYS");
  EXPECT_EQ(CurrentEntry().entry, dirTable.entries[3]);
  // Moving up to SUB must redraw the marks: the directory mark on, the hidden mark off.
  FileWindowKey(72, 0, 0);  // Up: SUB
  EXPECT_EQ(m.ch(16, 65), 251);
  EXPECT_EQ(m.ch(17, 65), ' ');
}

// The codes are PC extended keys: 71 Home, 72 Up, 73 PgUp, 75 Left, 77 Right, 79 End, 80 Down, 81
// PgDn. 150 is a mouse pick. For example, the pick at (20, 9) falls in the second narrow column on
// the seventh row, giving entry 18 + 7 = 25. A pick on row 21, the frame line, picks nothing.
TEST(FileWindow, ShouldPageAndMoveAsTheKeysSay) {
  TestMachine m;
  struct Case {
    const char* why;
    WindowType type;
    int entries;
    std::vector<uint8_t> keys;  // extended codes; 150 picks at (pickX, pickY)
    View expect;
    int pickX = 0, pickY = 0;
  } cases[] = {
      {"exactly a page: PgDn does nothing", WindowType::Narrow, 54, {81}, {0, 53, 1}},
      {"exactly a page: PgUp does nothing", WindowType::Narrow, 54, {80, 73}, {0, 53, 2}},
      {"exactly a page: End shows the same page", WindowType::Narrow, 54, {80, 79}, {0, 53, 2}},
      {"End on a short list goes to the top", WindowType::Narrow, 10, {80, 80, 79}, {0, 9, 1}},
      {"Down stops at the last entry", WindowType::Narrow, 3, {80, 80, 80, 80}, {0, 2, 3}},
      {"Right moves one column", WindowType::Narrow, 54, {80, 77}, {0, 53, 20}},
      {"Right without an entry there stays", WindowType::Narrow, 20, {80, 80, 77}, {0, 19, 3}},
      {"Left moves one column back", WindowType::Narrow, 54, {77, 77, 75}, {0, 53, 19}},
      {"Left in the first column stays", WindowType::Narrow, 54, {80, 75}, {0, 53, 2}},
      {"PgDn from row 5 of 100 wide", WindowType::Wide, 100, {80, 80, 80, 80, 81}, {18, 35, 19}},
      {"PgDn lands after the cursor entry", WindowType::Wide, 30, Keys(14, 80) + Keys(1, 81), {12, 29, 16}},
      {"PgDn lands on the top of a far page", WindowType::Wide, 100, {81, 80, 81}, {36, 53, 37}},
      {"PgDn to a short last page", WindowType::Wide, 30, {81}, {12, 29, 13}},
      {"PgDn at the end does nothing", WindowType::Wide, 30, {81, 81}, {12, 29, 13}},
      {"PgUp lands before the cursor entry", WindowType::Wide, 100, {81, 80, 80, 73}, {0, 17, 18}},
      {"PgUp from the top row of page two", WindowType::Wide, 100, {81, 73}, {0, 17, 18}},
      {"Down on the last row after PgUp scrolls one", WindowType::Wide, 100, {79, 71, 81, 73, 80}, {1, 18, 19}},
      {"Down past a wide page scrolls", WindowType::Wide, 100,
       Keys(18, 80), {1, 18, 19}},
      {"Up on the top row scrolls back", WindowType::Wide, 100,
       Keys(18, 80) + Keys(18, 72), {0, 17, 1}},
      {"Down on the last slot of a narrow page pages", WindowType::Narrow, 100,
       Keys(54, 80), {46, 99, 55}},
      {"Up on the first slot of a narrow page pages", WindowType::Narrow, 200, {81, 72}, {0, 53, 54}},
      {"End then Home", WindowType::Narrow, 100, {79, 71}, {0, 53, 1}},
      {"End shows the last page, cursor row kept", WindowType::Narrow, 100, {80, 79}, {46, 99, 48}},
      {"a click picks the entry", WindowType::Narrow, 54, {150}, {0, 53, 25}, 20, 9},
      {"a click in the empty part stays", WindowType::Narrow, 30, {80, 150}, {0, 29, 2}, 35, 10},
      {"a click on the last page picks", WindowType::Narrow, 60, {79, 150}, {6, 59, 60}, 35, 20},
      {"a click on the frame line stays", WindowType::Narrow, 54, {150}, {0, 53, 1}, 5, 21},
  };
  for (const Case& c : cases) {
    SetWindow(25, c.type);
    dirtest::LoadFiles(c.entries);
    ShowFromTop();
    for (uint8_t k : c.keys) FileWindowKey(k, c.pickX, c.pickY);
    // Each case starts with a fresh window and table, so the View reflects only that case's keys.
    EXPECT_EQ(Now(), c.expect) << c.why;
  }
}

TEST(FileWindow, ShouldScrollOneLineWithTheSeparatorsInAOneColumnList) {
  TestMachine m;
  SetWindow(25, WindowType::Wide);
  dirtest::LoadFiles(100);
  ShowFromTop();
  // Eighteen Downs in a one-column window of 18 rows go one past the page, so the list scrolls by
  // one line. Entries 2..19 then fill rows 3..20, and the separators are redrawn on the scrolled
  // row.
  for (int i = 0; i < 18; ++i) FileWindowKey(80, 0, 0);
  // Entries 2..19 now; the cursor on the bottom row.
  EXPECT_EQ(m.text(3, 2, 15), " F0002    TXT ");
  EXPECT_EQ(m.text(20, 2, 15), " F0019    TXT ");
  EXPECT_EQ(m.attr(20, 2), 0x0F);
  EXPECT_EQ(m.attr(19, 2), 0x30);
  EXPECT_EQ(m.text(20, 16, 16), "\xB3");
  EXPECT_EQ(m.text(20, 26, 26), "\xB3");
  EXPECT_EQ(m.text(20, 39, 39), "\xB3");
  // Blinking arrows: more above and below.
  EXPECT_EQ(m.ch(2, 1), 24);
  EXPECT_EQ(m.attr(2, 1), 0x3F ^ 0x80);
  EXPECT_EQ(m.ch(21, 1), 25);
  // After End the last entry is on the page, so the bottom shows the plain corner again while the
  // top arrow stays.
  FileWindowKey(79, 0, 0);  // End
  EXPECT_EQ(m.ch(21, 1), 212);
  EXPECT_EQ(m.ch(2, 1), 24);
}

}  // namespace
}  // namespace shell
