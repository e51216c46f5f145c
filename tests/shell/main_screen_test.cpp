/*
 * Checks what the shell paints after start-up and while it waits. It compares a whole 25-line
 * screen with a golden copy plus sample colour attributes, the layout for each mix of height,
 * status window, key boxes and narrow setting, and the 50-line status column with both panels.
 * GroupNumber, DateText and ClockText are checked alone against fixed inputs. GetKey is shown to
 * repaint the clock and lock words while waiting, and HandleExtendedKey's Alt-W, Alt-K and Alt-V
 * to rebuild the frame. Each screen test builds a ShellRig, writes the quiet config and starts the
 * shell before reading rows, characters, attributes and the global layout.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "shell/app/startup.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/main_loop.h"
#include "shell/core/status_windows.h"
#include "tests/shell/support/shell_fixture.h"

namespace shell::testing {
namespace {

// Joins ScreenRow's text for rows from through to, each ended by a newline, so whole blocks
// compare at once.
std::string Rows(const platform::testing::TestMachine& m, int from, int to) {
  std::string out;
  for (int r = from; r <= to; ++r) out += ScreenRow(m, r) + "\n";
  return out;
}

TEST(MainScreen, ShouldDrawTheDefaultScreenAt25Lines) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  // The only entry is the config the fixture wrote, so the window counts 1 user file and its 225
  // bytes as used.
  const std::string golden =
      "C:\\                                                                             \n"
      "╒══ Filename ══╤══ Filename ══╤══ Filename ══≡      ╒═ File System ═ DOS 5.00 ═╕\n"
      "│ ZAPT!    CFG │              │              │      │                          │\n"
      "│              │              │              │      │ ##########  Bytes Total  │\n"
      "│              │              │              │      │ ##########  Bytes Remain │\n"
      "│              │              │              │      │        225  Bytes Used   │\n"
      "│              │              │              │      │                          │\n"
      "│              │              │              │      │          1  User  Files  │\n"
      "│              │              │              │      │          0  Directories  │\n"
      "│              │              │              │      │                          │\n"
      "│              │              │              │      ├─ Memory Usage ───────────┤\n"
      "│              │              │              │      │    655,360  Bytes Total  │\n"
      "│              │              │              │      │    655,360  Bytes Remain │\n"
      "│              │              │              │      ├──────────────────────────┤\n"
      "│              │              │              │      │    15th of March 1994    │\n"
      "│              │              │              │      │        10:30:00 am       │\n"
      "│              │              │              │      ╘═ ZAPT! 4.33 ═ <F1> Help ═↓\n"
      "│              │              │              │                                  \n"
      "│              │              │              │      ┌──────┐┌────────┐┌────────┐\n"
      "│              │              │              │      │ CAPS ││ NUMBER ││ SCROLL │\n"
      "╘══════════════╧══════════════╧══════════════→      └──────┘└────────┘└────────┘\n"
      "                                                                                \n"
      " Select:  Attributes Copy Drive Erase Files Help Locate Move Name               \n"
      "          Options Print Quit Run Sort Tree Utilities View Words eXecute         \n"
      " Enter Capital Letter of Desired Menu Item or Use <Tab> or Shift <Tab> and <CR> \n";
  EXPECT_EQ(Rows(rig.m, 1, 25), golden);
  // Colours: path, frame, status frame and characters, menu and cursor,
  // lock boxes.
  EXPECT_EQ(rig.m.attr(1, 1), 0x0F);
  EXPECT_EQ(rig.m.attr(2, 1), 0x3F);
  EXPECT_EQ(rig.m.attr(2, 53), 0x7F);
  EXPECT_EQ(rig.m.attr(16, 62), 0x70);
  EXPECT_EQ(rig.m.attr(24, 11), 0x0F);
  EXPECT_EQ(rig.m.attr(24, 65), 0x70);
  EXPECT_EQ(rig.m.attr(25, 2), 0x07);
  EXPECT_EQ(rig.m.attr(20, 55), 0x02);
  EXPECT_EQ(rig.m.attr(20, 63), 0x03);  // painted by the first refresh
  EXPECT_EQ(rig.m.attr(20, 73), 0x06);
}

// rows, status windows, key status, narrow; then the layout's answers.
struct LayoutCase {
  int rows, status, keys, narrow;
  // One past the status window's bottom frame row: 18 at 25 rows with key boxes, where that frame
  // sits on row 17. Cases without the window still expect 18.
  int statusBottom;
  bool attributes, statistics;
  // In every case this is rows minus 7: 18, 36 or 43.
  int winRight, pageRows;
};

class LayoutCombination : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutCombination, ShouldPlaceEveryArea) {
  const LayoutCase c = GetParam();
  // The rig is built at 25 rows. The height under test comes from the character passed to
  // WriteQuietConfig.
  ShellRig rig(25);
  WriteQuietConfig(rig.drive, c.status, c.keys, c.narrow,
                   c.rows == 25   ? '2'
                   : c.rows == 43 ? '4'
                                  : '5');
  rig.start();
  const Layout& l = layout;
  ASSERT_EQ(l.R, c.rows);
  EXPECT_EQ(l.statusBottom, c.statusBottom);
  EXPECT_EQ(l.attributesPanel, c.attributes);
  EXPECT_EQ(l.statisticsPanel, c.statistics);
  EXPECT_EQ(l.winRight, c.winRight);
  EXPECT_EQ(l.pageRows, c.pageRows);

  const int R = c.rows;
  // The corner of the file window says which way Alt-W goes.
  EXPECT_EQ(rig.m.ch(R - 4, l.winRight), c.status ? 0x1A : 0x1B) << rig.m.dump();
  EXPECT_EQ(rig.m.ch(R - 5, l.winRight), 0xB3);
  EXPECT_EQ(rig.m.ch(2, l.winRight), 0xF0);
  if (c.status) {
    EXPECT_EQ(ScreenRow(rig.m, c.statusBottom - 1).substr(46 * 0),
              ScreenRow(rig.m, c.statusBottom - 1));
    // The bottom frame ends in ↓ with key boxes and ↑ without. The day text and the clock sit
    // three and two rows above it.
    EXPECT_EQ(Utf8(rig.m.text(c.statusBottom - 1, 53, 80)),
              std::string("╘═ ZAPT! 4.33 ═ <F1> Help ═") + (c.keys ? "↓" : "↑"));
    EXPECT_EQ(rig.m.text(c.statusBottom - 3, 58, 75), "15th of March 1994");
    EXPECT_EQ(rig.m.text(c.statusBottom - 2, 62, 72), "10:30:00 am");
  } else {
    // With the window hidden, columns 77 to 80 stay blank down to row R-4.
    for (int r = 2; r <= R - 4; ++r) EXPECT_EQ(rig.m.text(r, 77, 80), "    ") << r;
  }
  // The lock boxes need both the window and key status, and they take row R-5.
  const bool boxes = c.status && c.keys;
  if (boxes)
    EXPECT_EQ(rig.m.text(R - 5, 53, 80), "\xB3 CAPS \xB3\xB3 NUMBER \xB3\xB3 SCROLL \xB3");
  else
    EXPECT_EQ(rig.m.row(R - 5).find("CAPS"), std::string::npos);
  if (c.attributes) {
    EXPECT_EQ(rig.m.text(16, 67, 75), "Directory");
    EXPECT_EQ(rig.m.text(20, 67, 73), "Archive");
  }
  if (c.statistics) {
    // With both panels the statistics start at row 24, below the attributes. Alone they start at
    // row 15.
    const int first = c.attributes ? 24 : 15;
    EXPECT_EQ(rig.m.text(first, 67, 75), "File Date");
    EXPECT_EQ(rig.m.text(first + 2, 67, 75), "File Size");
  }
  // The prompt area follows the screen's height.
  EXPECT_EQ(rig.m.text(R - 2, 2, 8), "Select:");
  EXPECT_EQ(rig.m.text(R - 1, 65, 71), "eXecute");
}

// winRight is 46 with the window and narrow set, 76 without the window, and 50 whenever narrow is
// 0. Both panels appear only at 43 and 50 rows with the window. Statistics appear alone at 25 rows
// without key boxes, which moves statusBottom to 22.
INSTANTIATE_TEST_SUITE_P(AllCombinations, LayoutCombination,
                         ::testing::Values(LayoutCase{25, 1, 1, 1, 18, false, false, 46, 18},
                                           LayoutCase{25, 1, 0, 1, 22, false, true, 46, 18},
                                           LayoutCase{25, 0, 1, 1, 18, false, false, 76, 18},
                                           LayoutCase{25, 0, 0, 1, 18, false, false, 76, 18},
                                           LayoutCase{25, 1, 1, 0, 18, false, false, 50, 18},
                                           LayoutCase{25, 0, 0, 0, 18, false, false, 50, 18},
                                           LayoutCase{43, 1, 1, 1, 32, true, true, 46, 36},
                                           LayoutCase{43, 1, 0, 1, 32, true, true, 46, 36},
                                           LayoutCase{43, 0, 1, 1, 18, false, false, 76, 36},
                                           LayoutCase{43, 1, 1, 0, 32, true, true, 50, 36},
                                           LayoutCase{50, 1, 1, 1, 32, true, true, 46, 43},
                                           LayoutCase{50, 1, 0, 0, 32, true, true, 50, 43},
                                           LayoutCase{50, 0, 1, 1, 18, false, false, 76, 43},
                                           LayoutCase{50, 0, 0, 0, 18, false, false, 50, 43}));

TEST(MainScreen, ShouldDrawBothPanelsAt50Lines) {
  ShellRig rig;
  WriteQuietConfig(rig.drive, 1, 1, 1, '5');
  rig.start();
  std::string column;
  for (int r = 2; r <= 31; ++r) column += Utf8(rig.m.text(r, 53, 80)) + "\n";
  const std::string golden =
      "╒═ File System ═ DOS 5.00 ═╕\n"
      "│                          │\n"
      "│ ##########  Bytes Total  │\n"
      "│ ##########  Bytes Remain │\n"
      "│        225  Bytes Used   │\n"
      "│                          │\n"
      "│          1  User  Files  │\n"
      "│          0  Directories  │\n"
      "│                          │\n"
      "├─ Memory Usage ───────────┤\n"
      "│    655,360  Bytes Total  │\n"
      "│    655,360  Bytes Remain │\n"
      "├─ File Attributes ────────┤\n"
      "│                          │\n"
      "│             Directory    │\n"
      "│             Hidden File  │\n"
      "│             Read Only    │\n"
      "│             System File  │\n"
      "│           √ Archive      │\n"
      "│                          │\n"
      "├─ File Statistics ────────┤\n"
      "│                          │\n"
      "│ 03/15/1994  File Date    │\n"
      "│   10:30:00  File Time    │\n"
      "│        225  File Size    │\n"
      "│                          │\n"
      "├──────────────────────────┤\n"
      "│    15th of March 1994    │\n"
      "│        10:30:00 am       │\n"
      "╘═ ZAPT! 4.33 ═ <F1> Help ═↓\n";
  std::string masked = column;
  for (int line : {2, 3}) {  // the host disk's figures
    size_t at = 0;
    for (int i = 0; i < line; ++i) at = masked.find('\n', at) + 1;
    // at + 4 steps past the three-byte │ and its space, so the ten characters of the number are
    // overwritten.
    masked.replace(at + 4, 10, "##########");
  }
  // Counted in bytes of UTF-8: the frame glyph is three bytes.
  EXPECT_EQ(masked, golden);
  // Row 45 is R-5 at 50 lines, the lock boxes' row.
  EXPECT_EQ(rig.m.text(45, 53, 60), "\xB3 CAPS \xB3");
}

TEST(StatusTexts, ShouldGroupNumbersInTenPositions) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "         0"},        {999, "       999"},       {1000, "     1,000"},
      {65536, "    65,536"},    {1234567, " 1,234,567"},   {10485760, "10,485,760"},
      {99999999, "99,999,999"}, {123456789, "  120,563K"}, {500107862016, "  476,940M"}};
  // Above 99,999,999 ten places no longer hold the number. 123456789 / 1024 = 120,563 takes a K.
  // 500107862016 / 1024 = 488,386,584 is still too wide, so dividing by 1024 again gives 476,940
  // with M.
  for (const auto& [n, text] : cases) EXPECT_EQ(GroupNumber(n), text) << n;
}

TEST(StatusTexts, ShouldWriteTheDateWithItsOrdinal) {
  const std::pair<int, const char*> cases[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},
      {13, "13th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {30, "30th"}, {31, "31st"}};
  // 11, 12 and 13 take th. Days 1, 2, 3, 21, 22, 23 and 31 take st, nd or rd by their last digit.
  for (const auto& [day, ordinal] : cases) {
    platform::DateTime t{2026, 12, day, 0, 0, 0, 0, 0};
    EXPECT_EQ(DateText(t), std::string(ordinal) + " of December 2026");
  }
  // A DateTime given only three fields still formats; day 3 gives 3rd.
  EXPECT_EQ(DateText(platform::DateTime{1994, 2, 3}), "3rd of February 1994");
}

TEST(StatusTexts, ShouldFollowTheAmPmRule) {
  const std::tuple<int, int, int, const char*> cases[] = {
      {0, 0, 0, "12:00:00 am"},    {0, 59, 59, "12:59:59 am"}, {1, 2, 3, "01:02:03 am"},
      {11, 59, 59, "11:59:59 am"}, {12, 0, 0, "12:00:00 pm"},  {13, 0, 0, "01:00:00 pm"},
      {15, 7, 9, "03:07:09 pm"},   {23, 59, 59, "11:59:59 pm"}};
  // Hour 0 reads as 12 am and hour 12 as 12 pm. Later hours drop 12, so 13 is 01 pm, always with
  // two digits.
  for (const auto& [h, m, s, text] : cases)
    EXPECT_EQ(ClockText(platform::DateTime{2026, 1, 1, 0, h, m, s, 0}), text);
}

TEST(StatusWindows, ShouldKeepTheClockAndLockWordsCurrentWhileWaiting) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  rig.m.console.setClock(platform::DateTime{2026, 12, 14, 1, 12, 59, 58, 0});
  // The clock starts at 12:59:58. GetKey waits 1500 ms, Caps Lock turns on, 100 ms more pass and z
  // ends the wait.
  rig.m.console.pause(1500).flags(platform::shift::kCapsLock).pause(100).key('z');
  GetKey(true);
  // After 1.5 seconds the painted clock has reached 12:59:59, and hour 12 reads pm.
  EXPECT_EQ(rig.m.text(16, 62, 72), "12:59:59 pm");
  // Caps on: the word in its colour with foreground and background swapped.
  EXPECT_EQ(rig.m.attr(20, 55), 0x20);
  // Num Lock went off with the same flags byte.
  EXPECT_EQ(rig.m.attr(20, 63), 0x03);
}

TEST(StatusWindows, ShouldToggleWithAltWAltKAndAltV) {
  ShellRig rig;
  WriteQuietConfig(rig.drive);
  rig.start();
  HandleExtendedKey(Key{});  // code 0 only clears the request
  // Alt-W hides the window, and the file window widens to 76.
  HandleExtendedKey(Key{.code = platform::scan::kAltW});
  EXPECT_FALSE(layout.statusShown);
  EXPECT_EQ(layout.winRight, 76);
  EXPECT_EQ(rig.m.ch(21, 76), 0x1B);
  HandleExtendedKey(Key{.code = platform::scan::kAltW});
  // Alt-W restores the window. Alt-K brings in the statistics panel, as the layout cases give
  // without key boxes, and the bottom corner at column 80 becomes ↑ (0x18).
  HandleExtendedKey(Key{.code = platform::scan::kAltK});
  EXPECT_TRUE(layout.statisticsPanel);
  EXPECT_EQ(rig.m.ch(21, 80), 0x18);
  HandleExtendedKey(Key{.code = platform::scan::kAltV});
  // Alt-V shows Size, Date and Time columns and moves the frame's corner to column 50.
  EXPECT_EQ(Utf8(rig.m.text(2, 1, 50)), "╒══ Filename ══╤══ Size ═╤═══ Date ═══╤══ Time ══≡");
  EXPECT_EQ(Utf8(rig.m.text(21, 1, 50)), "╘══════════════╧═════════╧════════════╧══════════→");
}

}  // namespace
}  // namespace shell::testing
