/*
 * Tests the window layer: a ring of EditWindow records starting at FirstWindow, where each window
 * covers rows topRow to bottomRow and its text starts one row lower. The fixture opens the
 * start-up window and installs hooks, so a file load succeeds and the file menu is counted instead
 * of shown. Commands such as OpenWindow, CloseWindow, ResizeWindow and ZoomWindow are then run,
 * and the ring's row layout is compared with the expected one. Further tests cover windows sharing
 * one file's lines, renaming, refitting to a new screen height, and moving windows off lines that
 * are unlinked or joined.
 */
#include <gtest/gtest.h>

#include <utility>

#include "editor/commands/command_state.h"
#include "editor_fixture.h"

namespace editor::testing {
namespace {

using Rows = std::vector<std::pair<int, int>>;

// Walks the ring once from FirstWindow, collecting each window's rows in order and checking that
// every window keeps textTop one row below topRow.
Rows ring_rows() {
  Rows rows;
  EditWindow* w = FirstWindow;
  do {
    rows.emplace_back(w->topRow, w->bottomRow);
    EXPECT_EQ(w->textTop, w->topRow + 1);
    w = w->next;
  } while (w != FirstWindow);
  return rows;
}

bool load_ok() { return true; }
bool load_cancel() { return false; }
// Counts calls of the file-menu hook; the fixture resets it to 0.
int fileMenuOpened = 0;
void open_file_menu() { ++fileMenuOpened; }

class WindowTest : public EditorTest {
 protected:
  // The screen has 25 rows by default, so the start-up window covers rows 2 to 25.
  WindowTest(int rows = 25) : EditorTest(1 << 20, rows) {
    window_open_startup();
    WindowCommandHooks.askAndLoadFile = load_ok;
    WindowCommandHooks.openFileMenu = open_file_menu;
    fileMenuOpened = 0;
  }
  void open(int n) {
    for (int i = 0; i < n; ++i) OpenWindow();
  }
};

TEST_F(WindowTest, OpeningDividesTheCurrentWindowUpperHalfLarger) {
  EXPECT_EQ(ring_rows(), (Rows{{2, 25}}));
  open(1);
  EXPECT_EQ(OpenWindowCount, 1);
  EXPECT_EQ(ring_rows(), (Rows{{2, 25}})) << "the first open uses the start-up window";
  open(1);
  // Dividing 2-25, which is 24 rows, gives 12 rows each, and dividing 14-25 gives 6 each; with an
  // odd count the upper part takes the extra row.
  EXPECT_EQ(ring_rows(), (Rows{{2, 13}, {14, 25}}));
  EXPECT_EQ(window_index(), 2);
  open(1);
  EXPECT_EQ(ring_rows(), (Rows{{2, 13}, {14, 19}, {20, 25}}));
  EXPECT_EQ(window_index(), 3);
  EXPECT_EQ(OpenWindowCount, 3);
}

TEST_F(WindowTest, ASmallCurrentWindowIsSkippedForTheFirstTallEnoughOne) {
  open(4);  // 2-13, 14-19, 20-22, 23-25
  EXPECT_EQ(ring_rows(), (Rows{{2, 13}, {14, 19}, {20, 22}, {23, 25}}));
  // The current window, 23-25, is too small to divide, so 2-13 is divided into 2-7 and 8-13.
  open(1);
  EXPECT_EQ(ring_rows(), (Rows{{2, 7}, {8, 13}, {14, 19}, {20, 22}, {23, 25}}));
  EXPECT_EQ(window_index(), 2) << "the new window lies below the divided one";
}

TEST_F(WindowTest, DivisionRefusesWindowsOfFiveRowsAndASeventhWindow) {
  open(2);
  EditWindow* w = window_nth(1);
  w->bottomRow = 6;  // 5 rows
  // Dividing a five-row window fails with number 22, while a window of 6 rows or more can still be
  // divided.
  EXPECT_EQ(window_divide(1), nullptr);
  EXPECT_EQ(last_error_number(), 22);
  w->bottomRow = 13;
  open(4);
  EXPECT_EQ(OpenWindowCount, 6);
  const Rows before = ring_rows();
  // A seventh open fails with number 127 and must leave every window's rows unchanged.
  OpenWindow();
  EXPECT_EQ(last_error_number(), 127);
  EXPECT_EQ(ring_rows(), before);
}

TEST_F(WindowTest, ACancelledOpenGivesTheRowsBack) {
  open(2);
  // When the load hook cancels, the window made by dividing is removed, 14-25 is whole again, and
  // window 2 stays current.
  WindowCommandHooks.askAndLoadFile = load_cancel;
  open(1);
  EXPECT_EQ(ring_rows(), (Rows{{2, 13}, {14, 25}}));
  EXPECT_EQ(window_index(), 2);
  EXPECT_EQ(OpenWindowCount, 2);
}

TEST_F(WindowTest, ACancelledFirstOpenLeavesTheMenuOpen) {
  WindowCommandHooks.askAndLoadFile = load_cancel;
  // Cancelling the first open leaves the start-up window unused, the count at 0 and the menu still
  // open.
  OpenWindow();
  EXPECT_EQ(OpenWindowCount, 0);
  EXPECT_FALSE(MenuDone);
  EXPECT_EQ(ring_rows(), (Rows{{2, 25}}));
}

TEST_F(WindowTest, WindowsSharingAFileSeeEachOthersEdits) {
  open(1);
  give_text(CurrentWindow, {"one", "two"});
  CurrentWindow->fileName = "C:\\DOCS\\A.TXT";
  EditWindow* first = CurrentWindow;
  open(1);
  // share_file_if_open finds the window that already shows the name and makes the new window show
  // the same lines and file id; an unknown name returns false.
  EXPECT_TRUE(share_file_if_open("C:\\DOCS\\A.TXT"));
  EditWindow* second = CurrentWindow;
  EXPECT_EQ(second->fileId, first->fileId);
  EXPECT_EQ(second->topLine, first->topLine);
  EXPECT_TRUE(file_shown_elsewhere(second));
  // The edit goes through the second window's lines, which the first window shares;
  // windows_spread_modified then copies the modified flag to the other windows of the file.
  line_insert_blanks(second->curLine, 1, 2);
  second->modified = true;
  windows_spread_modified();
  EXPECT_EQ(text_of(first->topLine), "  one");
  EXPECT_TRUE(first->modified);
  EXPECT_FALSE(share_file_if_open("NONAME"));
}

TEST_F(WindowTest, RenamingNamesEveryWindowOfTheFile) {
  open(1);
  CurrentWindow->fileName = "C:\\A.TXT";
  open(2);
  // Only windows 1 and 3 show the file, so the rename must pass over window 2.
  share_file_if_open("C:\\A.TXT");
  window_rename_file("C:\\B.TXT");
  EXPECT_EQ(window_nth(1)->fileName, "C:\\B.TXT");
  EXPECT_EQ(window_nth(2)->fileName, "NONAME");
  EXPECT_EQ(window_nth(3)->fileName, "C:\\B.TXT");
}

TEST_F(WindowTest, ClosingTheTopWindowGivesItsRowsToTheWindowBelow) {
  open(3);  // 2-13, 14-19, 20-25
  window_make_current(1);
  EditWindow* below = window_nth(2);
  // Closing window 1 hands rows 2-13 to window 2, which becomes FirstWindow with rows 2-19.
  CloseWindow();
  EXPECT_EQ(ring_rows(), (Rows{{2, 19}, {20, 25}}));
  EXPECT_EQ(FirstWindow, below);
  EXPECT_EQ(OpenWindowCount, 2);
}

TEST_F(WindowTest, ClosingAMiddleWindowGivesItsRowsToTheWindowAbove) {
  open(3);
  window_make_current(2);
  // Window 2's rows 14-19 go to window 1 above it, which becomes current.
  CloseWindow();
  EXPECT_EQ(ring_rows(), (Rows{{2, 19}, {20, 25}}));
  EXPECT_EQ(window_index(), 1);
}

TEST_F(WindowTest, ClosingTheLastWindowLeavesAnEmptyNonameWindowAndOpensTheFileMenu) {
  open(1);
  give_text(CurrentWindow, {"text"});
  CurrentWindow->fileName = "C:\\A.TXT";
  // Closing the only open window does not remove it: the window is emptied, named NONAME and the
  // file-menu hook runs; the next open reuses it whole.
  CloseWindow();
  EXPECT_EQ(OpenWindowCount, 0);
  EXPECT_EQ(CurrentWindow->fileName, "NONAME");
  EXPECT_EQ(text_of(CurrentWindow->topLine), "");
  EXPECT_EQ(fileMenuOpened, 1);
  open(1);
  EXPECT_EQ(ring_rows(), (Rows{{2, 25}})) << "the next open uses it without dividing";
  // With true, closing the last window requests exit.
  CloseWindow(true);
  EXPECT_TRUE(ExitRequested);
}

TEST_F(WindowTest, ClosingReleasesTheFileOnlyWhenNoOtherWindowShowsIt) {
  open(1);
  give_text(CurrentWindow, {"shared"});
  CurrentWindow->fileName = "C:\\A.TXT";
  open(1);
  share_file_if_open("C:\\A.TXT");
  TextLine* line = CurrentWindow->topLine;
  Markers[2] = {line, 1};
  // Closing the second window must not free the shared lines while window 1 still shows them, so
  // marker 2 keeps pointing at its line.
  CloseWindow();
  EXPECT_EQ(Markers[2].line, line) << "still shown in the first window";
  EXPECT_EQ(text_of(CurrentWindow->topLine), "shared");
}

TEST_F(WindowTest, ResizeStopsAtTwoTextRowsAndEnterOrEscKeepTheBorder) {
  open(2);  // 2-13, 14-25
  window_make_current(1);
  // 0x48 is the up-arrow scan code. Twelve steps would pass window 1's text, but the border stops
  // at two text rows, giving 2-4, and Esc keeps the moved border.
  for (int i = 0; i < 12; ++i) m.console.extended(0x48);
  m.console.key(27);
  ResizeWindow();
  EXPECT_EQ(ring_rows(), (Rows{{2, 4}, {5, 25}})) << "upper window keeps 2 text rows";
  window_make_current(2);  // the last window moves the border above it
  for (int i = 0; i < 30; ++i) m.console.extended(0x50);
  // Thirty down arrows (0x50) push the border above window 2 until that window has two text rows,
  // 23-25; the typed x does not end the resize, and Enter keeps the border.
  m.console.type("x").key(13);
  ResizeWindow();
  EXPECT_EQ(ring_rows(), (Rows{{2, 22}, {23, 25}}));
}

TEST_F(WindowTest, ResizeAndGotoNeedTwoWindows) {
  open(1);
  ResizeWindow();
  // With a single window both commands fail with number 56; ErrorFlag is reset between them.
  EXPECT_EQ(last_error_number(), 56);
  ErrorFlag = false;
  GotoWindow();
  EXPECT_EQ(last_error_number(), 56);
}

TEST_F(WindowTest, ZoomFollowsNextWindow) {
  open(3);
  window_make_current(1);
  ZoomWindow();
  EXPECT_TRUE(Zoomed);
  EXPECT_EQ(window_nth(1)->topRow, 2);
  EXPECT_EQ(window_nth(1)->bottomRow, 25);
  // NextWindow while zoomed moves the zoom: the new current window takes rows 2-25 and the
  // previous one is hidden. Unzooming restores the three-window layout.
  NextWindow();
  EXPECT_EQ(window_index(), 2);
  EXPECT_TRUE(Zoomed);
  EXPECT_EQ(CurrentWindow->topRow, 2);
  EXPECT_EQ(CurrentWindow->bottomRow, 25);
  EXPECT_FALSE(window_nth(1)->shown);
  EXPECT_TRUE(CurrentWindow->shown);
  ZoomWindow();
  EXPECT_EQ(ring_rows(), (Rows{{2, 13}, {14, 19}, {20, 25}}));
  EXPECT_TRUE(window_nth(1)->shown);
}

TEST_F(WindowTest, CursorIsFittedWhenAWindowShrinks) {
  open(1);
  give_text(CurrentWindow, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                            "13", "14", "15", "16", "17", "18", "19", "20"});
  CurrentWindow->curLine = CurrentWindow->topLine;
  for (int i = 1; i < 20; ++i) CurrentWindow->curLine = CurrentWindow->curLine->next;
  CurrentWindow->cursorRow = 20;
  EditWindow* top = CurrentWindow;
  open(1);
  EXPECT_EQ(top->textRows(), 11);
  EXPECT_EQ(top->cursorRow, 11);
  EXPECT_EQ(text_of(top->topLine), "10");
}

class TallWindowTest : public WindowTest {
 protected:
  // On 50 rows the first division of 2-50 gives 2-26 and 27-50, that is 25 and 24 rows, with the
  // upper part taking the odd row.
  TallWindowTest() : WindowTest(50) {}
};

TEST_F(TallWindowTest, FiftyToTwentyFiveLinesKeepsFourWindowsSqueezedFromTheBottom) {
  open(4);
  EXPECT_EQ(ring_rows(), (Rows{{2, 26}, {27, 38}, {39, 44}, {45, 50}}));
  // Refitting to 25 rows squeezes from the bottom: each lower window drops to 3 rows and the first
  // keeps the rest, 2-16. Growing back to 50 gives every new row to the last window.
  windows_refit(25);
  EXPECT_EQ(ring_rows(), (Rows{{2, 16}, {17, 19}, {20, 22}, {23, 25}}));
  windows_refit(50);
  EXPECT_EQ(ring_rows(), (Rows{{2, 16}, {17, 19}, {20, 22}, {23, 50}}));
}

TEST_F(TallWindowTest, AZoomedWindowFollowsTheRowCount) {
  open(2);
  ZoomWindow();  // the last window
  // A zoomed window's bottom row follows the screen height both ways, and after unzooming the last
  // window ends at row 50.
  windows_refit(25);
  EXPECT_EQ(CurrentWindow->bottomRow, 25);
  windows_refit(50);
  EXPECT_EQ(CurrentWindow->bottomRow, 50);
  ZoomWindow();
  EXPECT_EQ(ring_rows().back().second, 50);
}

// The unlink fix-up keeps every window on lines that stay in the list.
TEST_F(WindowTest, UnlinkFixupMovesWindowsOffTheLine) {
  struct Case {
    const char* what;
    int top, cursor, removed;  // 0-based line indexes of a 6-line file
    int cursorRow;
    int topAfter, cursorAfter, rowAfter;
  };
  const Case cases[] = {
      {"top line with a line above", 2, 2, 2, 1, 1, 1, 1},
      {"top line with the cursor below", 2, 4, 2, 3, 1, 4, 3},
      {"first line as top, cursor on it", 0, 0, 0, 1, 1, 1, 1},
      {"first line as top, cursor below", 0, 2, 0, 3, 1, 2, 2},
      {"between top and cursor", 1, 4, 2, 4, 1, 5, 4},
      {"cursor line", 1, 3, 3, 3, 1, 4, 3},
      {"cursor on the last line", 3, 5, 5, 3, 3, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets fresh lines, so no fix-up from an earlier case carries over.
    give_text(CurrentWindow, {"0", "1", "2", "3", "4", "5"});
    std::vector<TextLine*> lines;
    for (TextLine* l = CurrentWindow->topLine; l; l = l->next) lines.push_back(l);
    CurrentWindow->topLine = lines[static_cast<size_t>(c.top)];
    CurrentWindow->curLine = lines[static_cast<size_t>(c.cursor)];
    CurrentWindow->cursorRow = c.cursorRow;
    line_unlink_fixup(lines[static_cast<size_t>(c.removed)]);
    EXPECT_EQ(CurrentWindow->topLine, lines[static_cast<size_t>(c.topAfter)]);
    EXPECT_EQ(CurrentWindow->curLine, lines[static_cast<size_t>(c.cursorAfter)]);
    EXPECT_EQ(CurrentWindow->cursorRow, c.rowAfter);
  }
}

TEST_F(WindowTest, JoiningALineAnotherWindowShowsMovesThatWindow) {
  open(1);
  give_text(CurrentWindow, {"ab", "cd"});
  CurrentWindow->fileName = "C:\\A.TXT";
  open(1);
  share_file_if_open("C:\\A.TXT");
  EditWindow* other = window_nth(1);
  TextLine* first = other->topLine;
  other->curLine = first->next;
  other->cursorRow = 2;
  // Window 1 shares the file and has its cursor on the second line, so joining that line into the
  // first must move window 1's cursor to the first line at row 1.
  ASSERT_TRUE(line_join(first, 2));
  EXPECT_EQ(other->curLine, first);
  EXPECT_EQ(other->cursorRow, 1);
  EXPECT_EQ(text_of(first), "abcd");
}

}  // namespace
}  // namespace editor::testing
