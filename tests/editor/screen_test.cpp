/*
 * Tests the editor's screen drawing against the test machine's video buffer, reading back
 * characters and attribute bytes by 1-based row and column. Each ScreenTest starts a fresh editor
 * with one start-up window, sets text, block, marker or status state, and calls redraw_all,
 * draw_status or place_cursor. With the default 25 rows, the window's status line is row 2 and its
 * first text line is row 3. The two ScreenStartTest cases build their own machine, so screen_init
 * meets the mode and adapter they set up.
 */
#include "editor/display/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/commands/screen_toggles.h"
#include "editor/display/colours.h"
#include "editor/display/macros.h"
#include "editor/display/prompt.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

// Attribute bytes the expectations compare against. attrs turns each one into a letter, so a row's
// colours read as a string such as "nnbb".
constexpr uint8_t kNormal = 0x17, kBlock = 0x30, kStatus = 0x70;

class ScreenTest : public EditorTest {
 protected:
  // screen_init runs before the start-up window opens. OpenWindowCount is set by hand, and w keeps
  // the current window so tests can change its fields directly.
  ScreenTest(int rows = 25) : EditorTest(1 << 20, rows) {
    screen_init();
    window_open_startup();
    OpenWindowCount = 1;
    w = CurrentWindow;
  }
  // The attributes of a row as a string of 'n' (normal), 'b' (block),
  // 's' (status) and '?' for anything else, columns from..to.
  std::string attrs(int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) {
      const uint8_t a = m.attr(row, c);
      out += a == kNormal ? 'n' : a == kBlock ? 'b' : a == kStatus ? 's' : '?';
    }
    return out;
  }
  // 1-based: nth_line(1) is the window's top line. n must not be larger than the number of lines
  // from topLine on, since the loop follows next without a null check.
  TextLine* nth_line(int n) {
    TextLine* l = w->topLine;
    while (--n > 0) l = l->next;
    return l;
  }
  EditWindow* w = nullptr;
};

TEST_F(ScreenTest, AStreamBlockOfThreeLinesMarksTheMiddleToTheEdgeButNotTheEndColumn) {
  give_text(w, {"first line", "middle", "last line here", "after"});
  BlockBeginPos = {nth_line(1), 3};
  BlockEndPos = {nth_line(3), 5};
  BlockHidden = false;
  block_flag_lines();
  redraw_all();
  EXPECT_EQ(m.text(3, 1, 10), "first line");
  EXPECT_EQ(attrs(3, 1, 4), "nnbb");
  EXPECT_EQ(attrs(3, 80, 80), "b") << "the begin line is marked to the window edge";
  EXPECT_EQ(attrs(4, 1, 80), std::string(80, 'b')) << "past its text too";
  EXPECT_EQ(attrs(5, 1, 6), "bbbbnn") << "the end column itself is not marked";
  EXPECT_EQ(attrs(6, 1, 3), "nnn");
}

// Columns 3 to 6 give block colour in columns 3–5 on each of the three rows, including the short
// "ab" line, where those columns lie past its text. The status line shows "Column" from column 55
// while the mode is on.
TEST_F(ScreenTest, AColumnBlockMarksTheSameColumnsOnEveryLine) {
  give_text(w, {"abcdefgh", "ab", "abcdefgh"});
  BlockBeginPos = {nth_line(1), 3};
  BlockEndPos = {nth_line(3), 6};
  BlockHidden = false;
  ColumnBlock = true;
  block_flag_lines();
  redraw_all();
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(attrs(row, 1, 7), "nnbbbnn") << row;
  EXPECT_EQ(m.text(2, 55, 60), "Column");
}

TEST_F(ScreenTest, MarkerDigitsAndControlCharactersAreDrawnInTheirColours) {
  give_text(w, {"abcdefg", std::string("a\x01") + "b"});
  Markers[3] = {nth_line(1), 5};
  nth_line(1)->flags |= kLineMarker;
  redraw_all();
  EXPECT_EQ(m.text(3, 1, 7), "abcd3fg");
  EXPECT_EQ(m.attr(3, 5), kStatus);
  EXPECT_EQ(m.text(4, 1, 3), "aAb");
  EXPECT_EQ(attrs(4, 1, 3), "nbn") << "^A in the control colour (Marked Block)";
  MarkersHidden = true;
  redraw_all();
  EXPECT_EQ(m.text(3, 1, 7), "abcdefg");
}

// Each field's start column comes from the at() calls, and the rest of the row is blanks. Only the
// file name is shown, without drive or directory. The Record field blinks over columns 46–52 by
// adding 0x80 to the status attribute. ZoomWindow is called a second time to turn Zoom off again,
// and lineNo 0 shows "..".
TEST_F(ScreenTest, StatusLineFieldsStandAtTheirColumns) {
  w->fileName = "C:\\DOCS\\README.TXT";
  w->lineNo = 123;
  w->cursorCol = 45;
  w->permille = 500;
  MacroRecording = true;
  ZoomWindow();
  draw_status(w);
  std::string expect(80, ' ');
  auto at = [&](int col, const std::string& s) { expect.replace(col - 1, s.size(), s); };
  at(1, "Zoom");
  at(6, "README.TXT");
  at(21, "Insert");
  at(31, "Indent");
  at(39, "Fixed");
  at(46, "Record");
  at(55, "50%");
  at(63, "Line");
  at(68, "123");
  at(74, "Col");
  at(78, "45");
  EXPECT_EQ(m.row(2), expect);
  EXPECT_EQ(m.attr(2, 45), kStatus);
  EXPECT_EQ(m.attr(2, 46), kStatus | 0x80) << "Record blinks";
  EXPECT_EQ(m.attr(2, 52), kStatus | 0x80);
  EXPECT_EQ(m.attr(2, 53), kStatus);

  MacroRecording = false;
  ZoomWindow();
  w->insertMode = w->autoIndent = w->fixedTabs = false;
  w->lineNo = 0;
  w->fileName = "A:NOTES";
  draw_status(w);
  expect.assign(80, ' ');
  at(6, "NOTES");
  at(21, "Overwrite");
  at(39, "Smart");
  at(55, "50%");
  at(63, "Line");
  at(68, "..");
  at(74, "Col");
  at(78, "45");
  EXPECT_EQ(m.row(2), expect);
}

// The name starts at column 6, so the 0x01 byte is at column 7 and keeps its raw value. It is not
// turned into a letter as it is in the text area.
TEST_F(ScreenTest, TheStatusLineShowsControlCharactersUntranslated) {
  w->fileName = std::string("X\x01.TXT");
  draw_status(w);
  EXPECT_EQ(m.ch(2, 7), 1);
}

// Permille to percent: 0 gives 0, and every value from 1 to 14 gives 1 (15 gives 2). Values from
// 985 to 999 stay at 99, so only 1000 shows 100, and 1200 is capped at 100.
TEST_F(ScreenTest, PercentageRounding) {
  const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {5, 1},    {9, 1},   {10, 1}, {14, 1},
                                       {15, 2},  {500, 50}, {985, 99}, {990, 99}, {991, 99},
                                       {999, 99}, {1000, 100}, {1200, 100}};
  for (auto [p, pct] : cases) EXPECT_EQ(permille_percent(p), pct) << p;
}

TEST_F(ScreenTest, CountingGivesLinePositionAndSize) {
  // Two lines of 499 characters: 1000 bytes with the CR LF between them.
  give_text(w, {std::string(499, 'x'), std::string(499, 'y')});
  struct Case { int line, col, percent; };
  const Case cases[] = {{1, 1, 0}, {1, 6, 1}, {2, 495, 99}, {2, 500, 100}};
  for (const Case& c : cases) {
    w->curLine = nth_line(c.line);
    w->cursorRow = c.line;
    w->cursorCol = c.col;
    ASSERT_TRUE(count_lines(w));
    EXPECT_EQ(w->charCount, 1000);
    EXPECT_EQ(w->lineCount, 2);
    EXPECT_EQ(w->lineNo, c.line);
    EXPECT_EQ(permille_percent(w->permille), c.percent) << c.line << ":" << c.col;
  }
}

// The view is 80 columns wide, and hScroll 1 means the view starts at text column 1. Cursor column
// 81 needs hScroll 2, which puts the cursor on screen column 80 with "BCD…" at the left. Moving
// back to column 1 returns hScroll to 1.
TEST_F(ScreenTest, HorizontalScrollFollowsTheCursorPastColumn80AndBack) {
  std::string text;
  for (int i = 0; i < 120; ++i) text += static_cast<char>('A' + i % 26);
  give_text(w, {text});
  w->cursorCol = 80;
  fit_hscroll(w);
  EXPECT_EQ(w->hScroll, 1);
  w->cursorCol = 81;
  fit_hscroll(w);
  EXPECT_EQ(w->hScroll, 2);
  redraw_all();
  place_cursor();
  EXPECT_EQ(m.text(3, 1, 3), "BCD");
  EXPECT_EQ(m.machine.video.cursorCol(), 80);
  w->cursorCol = 1;
  fit_hscroll(w);
  EXPECT_EQ(w->hScroll, 1);
}

TEST_F(ScreenTest, AWaitingKeyStopsTheRedrawAfterFourRowsCursorRowFirst) {
  std::initializer_list<std::string> lines = {"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8",
                                              "l9", "l10", "l11", "l12"};
  give_text(w, lines);
  w->curLine = nth_line(10);
  w->cursorRow = 10;
  m.machine.video.fill(platform::Cell{'#', 0x07});
  m.console.key('x').typeahead();
  EXPECT_FALSE(redraw_all());
  EXPECT_TRUE(RedrawNeeded);
  EXPECT_EQ(m.text(12, 1, 3), "l10") << "the cursor row is drawn first";
  EXPECT_EQ(m.text(13, 1, 3), "l11");
  EXPECT_EQ(m.text(15, 1, 3), "   ");
  EXPECT_EQ(m.ch(16, 1), '#') << "stopped after four rows";
  EXPECT_EQ(m.ch(3, 1), '#');
  EXPECT_EQ(key_read(), 'x');
  EXPECT_TRUE(redraw_all());
  EXPECT_FALSE(RedrawNeeded);
  EXPECT_EQ(m.text(3, 1, 2), "l1");
  EXPECT_EQ(m.text(2, 21, 26), "Insert");
}

// With FullRedrawLock false, a waiting key does not cut the redraw short. The redraw clears down
// to row 25 and then sets the lock.
TEST_F(ScreenTest, AfterAStructuralChangeTheRedrawRunsToTheEnd) {
  give_text(w, {"a", "b"});
  m.machine.video.fill(platform::Cell{'#', 0x07});
  FullRedrawLock = false;
  m.console.key('x').typeahead();
  EXPECT_TRUE(redraw_all());
  EXPECT_EQ(m.ch(25, 1), ' ');
  EXPECT_TRUE(FullRedrawLock);
}

// place_cursor picks the cursor shape from the window's insertMode and copies that mode into the
// keyboard's Insert shift flag.
TEST_F(ScreenTest, CursorShapeAndTheInsertFlagFollowTheWindow) {
  place_cursor();
  EXPECT_EQ(m.machine.video.cursorType(), 0x0507);
  EXPECT_TRUE(m.machine.keys.flags() & platform::shift::kInsert);
  w->insertMode = false;
  place_cursor();
  EXPECT_EQ(m.machine.video.cursorType(), 0x0607);
  EXPECT_FALSE(m.machine.keys.flags() & platform::shift::kInsert);
}

// In block-cursor mode, place_cursor paints the cursor cell with attribute 0x70 and hides the
// hardware cursor. When the cursor moves, the cell it left gets its normal colour back.
TEST_F(ScreenTest, TheBlockCursorColoursTheCursorCellAndHidesTheHardwareCursor) {
  give_text(w, {"abc"});
  ToggleBlockCursor();
  w->cursorCol = 2;
  redraw_all();
  place_cursor();
  EXPECT_EQ(m.attr(3, 2), 0x70);
  EXPECT_EQ(m.machine.video.cursorShape(), platform::CursorShape::Hidden);
  w->cursorCol = 3;
  place_cursor();
  EXPECT_EQ(m.attr(3, 2), kNormal) << "the old cell gets its colour back";
  EXPECT_EQ(m.attr(3, 3), 0x70);
}

// After a full redraw, topLine moves down one line. ScrollCount -1 asks scroll_one for a
// single-line scroll, which leaves the count at 0. Rows 3 to 25 then show lines "1" to "23", and
// only the bottom row is newly drawn.
TEST_F(ScreenTest, OneLineScrollDrawsOnlyTheUncoveredRow) {
  std::vector<std::string> many;
  give_text(w, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25"});
  redraw_all();
  w->topLine = w->topLine->next;
  ScrollCount = -1;
  scroll_one();
  EXPECT_EQ(ScrollCount, 0);
  EXPECT_EQ(m.text(3, 1, 1), "1");
  EXPECT_EQ(m.text(25, 1, 2), "23");
}

// Without an EGA-class adapter, the toggle records error 71 and LastRow stays 25. With one, the
// screen, LastRow and the window's bottomRow become 50, the overwrite cursor shape changes, and
// bit 0 of egaInfo is set. A second toggle restores 25 rows and the old shape.
TEST_F(ScreenTest, Toggle43LinesNeedsAnEgaClassAdapter) {
  EgaPresent = false;
  Toggle43Lines();
  EXPECT_EQ(last_error_number(), 71);
  EXPECT_EQ(LastRow, 25);
  EgaPresent = true;
  Toggle43Lines();
  EXPECT_EQ(LastRow, 50);
  EXPECT_EQ(m.machine.video.rows(), 50);
  EXPECT_EQ(w->bottomRow, 50);
  EXPECT_EQ(OverwriteShape, 0x0507);
  EXPECT_EQ(m.machine.videoState.egaInfo & 1, 1);
  Toggle43Lines();
  EXPECT_EQ(LastRow, 25);
  EXPECT_EQ(w->bottomRow, 25);
  EXPECT_EQ(OverwriteShape, 0x0607);
}

// The machine already shows 50 rows before the editor starts. screen_init keeps that height and
// records it in Installed.lines43, and screen_restore puts the screen back to 25 rows.
TEST(ScreenStartTest, AScreenAlreadyInFiftyLineModeStaysSo) {
  platform::testing::TestMachine m(50);
  reset_editor(1 << 20, 25);
  screen_init();
  EXPECT_TRUE(Installed.lines43);
  EXPECT_EQ(LastRow, 50);
  EXPECT_EQ(m.machine.video.rows(), 50);
  screen_restore();
  EXPECT_EQ(m.machine.video.rows(), 25);
}

// Mode 7 on an Mda adapter leaves ColourAdapter and EgaPresent false. It selects the tall cursor
// shapes and the monochrome attributes for normal text and control characters.
TEST(ScreenStartTest, MonochromeUsesTheMonochromeSetAndTallCursors) {
  platform::testing::TestMachine m;
  m.machine.videoState.mode = 7;
  m.machine.videoState.adapter = platform::Adapter::Mda;
  reset_editor(1 << 20);
  screen_init();
  EXPECT_FALSE(ColourAdapter);
  EXPECT_FALSE(EgaPresent);
  EXPECT_EQ(OverwriteShape, 0x0B0C);
  EXPECT_EQ(InsertShape, 0x090C);
  EXPECT_EQ(Colours[kNormalText], 0x07);
  EXPECT_EQ(ControlAttr, 0x70);
}

// The match is at columns 121–125 of a 150-column line. hScroll 47 puts column 121 on screen
// column 75 and column 125 on screen column 79, which leaves column 80 normal. The five cells take
// the given attribute 0x4E. For a match at column 3, which lies left of the view, hScroll drops to
// 2.
TEST_F(ScreenTest, ShowMatchBringsTheMatchIntoViewHighlighted) {
  std::string text(150, '.');
  text.replace(120, 5, "FOUND");
  give_text(w, {text});
  w->cursorCol = 121;
  show_match(121, 125, 0x4E, false);
  EXPECT_EQ(w->hScroll, 47) << "the match ends two columns before the edge";
  EXPECT_EQ(m.text(3, 75, 79), "FOUND");
  EXPECT_EQ(m.attr(3, 75), 0x4E);
  EXPECT_EQ(m.attr(3, 79), 0x4E);
  EXPECT_EQ(m.attr(3, 80), kNormal);
  w->cursorCol = 3;
  show_match(3, 4, 0x4E, false);
  EXPECT_EQ(w->hScroll, 2) << "a match left of the view: one column before it";
}

// A key arrives after 50 ms, and the 1000 ms pause ends well before 200 ms. The key is left
// waiting and is not read.
TEST_F(ScreenTest, RedrawAndPauseEndsEarlyOnAKey) {
  m.console.pause(50).key('k');
  const uint64_t start = m.console.ticksMs();
  redraw_and_pause(1000);
  EXPECT_LT(m.console.ticksMs() - start, 200u);
  EXPECT_TRUE(key_waiting());
}

}  // namespace
}  // namespace editor::testing
