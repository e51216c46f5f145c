/*
 * Sets the display up from the start-up video state, composes text rows and window status lines in
 * a one-row buffer, copies them to screen memory, and scrolls, redraws and places the cursor on
 * request. redraw_all walks the circular window ring from the current window, cursor row first;
 * once FullRedrawLock is set it gives way to a waiting key every fourth row and leaves
 * RedrawNeeded set for the next try. The block cursor is an attribute painted in a screen cell,
 * and BlockCursorCell remembers the covered attribute so restore_block_cursor_cell can undo it
 * before a scroll or cursor move. count_lines works out the line number, counts and position
 * permille.
 */
#include "editor/display/screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/display/colours.h"
#include "editor/display/dialog.h"
#include "editor/display/keyboard.h"
#include "editor/display/macros.h"
#include "editor/display/message.h"
#include "editor/display/prompt.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"
#include "platform/machine.h"
#include "platform/text_window.h"

namespace editor {

namespace {
constexpr int kWidth = 80;

// One screen row is composed here and then copied to the screen at once;
// the extra cell is a guard.
uint8_t rowChars[kWidth + 1];
uint8_t rowAttrs[kWidth + 1];

// The start-up video mode and EGA information, given back by screen_restore.
uint8_t startMode = 3;
uint8_t startEgaInfo = 0;

platform::VideoBuffer& video() { return platform::video(); }

void row_fill(uint8_t attr) {
  std::memset(rowChars, ' ', sizeof rowChars);
  std::memset(rowAttrs, attr, sizeof rowAttrs);
}

// col is 1-based, and text past column 80 is cut off.
void row_put(int col, std::string_view text) {
  for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kWidth; ++i)
    rowChars[col - 1 + static_cast<int>(i)] = static_cast<uint8_t>(text[i]);
}

void row_write(int screenRow) {
  // Rows outside the current screen are ignored.
  if (screenRow < 1 || screenRow > video().rows()) return;
  platform::Cell* cells = video().data() + (screenRow - 1) * kWidth;
  for (int i = 0; i < kWidth; ++i) cells[i] = platform::Cell{rowChars[i], rowAttrs[i]};
}

void set_shapes() {
  // One pair for each cell height: more than 25 rows, a monochrome adapter, or 25-row colour; the
  // insert shape starts higher, so it is taller.
  if (LastRow > 25) {
    OverwriteShape = 0x0507;
    InsertShape = 0x0307;
  } else if (!ColourAdapter) {
    OverwriteShape = 0x0B0C;
    InsertShape = 0x090C;
  } else {
    OverwriteShape = 0x0607;
    InsertShape = 0x0507;
  }
}

void apply_cursor_shape() {
  const bool insert = CurrentWindow != nullptr && CurrentWindow->insertMode;
  video().setCursorType(Installed.blockCursorOn ? kHiddenShape
                        : insert                ? InsertShape
                                                : OverwriteShape);
}

// A waiting key stops drawing and counting after every fourth row, unless
// the line structure changed since the last complete redraw.
bool give_way(int& rows) { return ++rows % 4 == 0 && FullRedrawLock && key_waiting(); }

// Counting looks at the keyboard far less often: a look costs a screen
// comparison and a system call, and counting a text of millions of lines
// every fourth line kept the processor busy for seconds after each change.
bool counting_gives_way(int& lines) {
  // One look every 4096 lines, and only once FullRedrawLock is set.
  return ++lines % 4096 == 0 && FullRedrawLock && key_waiting();
}

// A redraw a waiting key stopped stays requested.
bool cut_short() {
  // Returns false so that redraw_all reports the pass as unfinished.
  RedrawNeeded = true;
  return false;
}

// A status line left out for a waiting key is still owed: the request
// stays, so that idle work draws it once the keys have stopped. Kept out of
// line, off the path of every redraw.
[[gnu::cold, gnu::noinline]] void status_owed() { RedrawNeeded = true; }

std::string file_part(const std::string& name) {
  // Drops drive and directory: "D:\WORK\A.C" gives "A.C".
  const size_t cut = name.find_last_of(":\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}
}  // namespace

bool screen_monochrome() { return startMode == 7 || startMode == 0 || startMode == 2; }

void screen_init() {
  platform::VideoState& state = platform::machine().videoState;
  EgaPresent = VgaPresent = false;
  startMode = state.mode;
  startEgaInfo = state.egaInfo;
  // Mode 7 is the monochrome adapter's mode.
  ColourAdapter = state.mode != 7;
  if (ColourAdapter) {
    switch (state.adapter) {
      case platform::Adapter::Vga:
        VgaPresent = EgaPresent = true;
        break;
      case platform::Adapter::Ega:
        EgaPresent = true;
        break;
      case platform::Adapter::Mcga:
        Installed.noSnowCheck = true;
        break;
      default:
        break;
    }
  }
  // A screen already showing more than 41 rows on an EGA or VGA keeps the 43/50-line mode.
  if (EgaPresent && video().rows() - 1 > 40) Installed.lines43 = true;
  // The 40-column modes 0 and 1 become the 80-column modes 2 and 3; startMode keeps the original,
  // so screen_monochrome still sees it.
  if (state.mode <= 1) state.mode = static_cast<uint8_t>(state.mode + 2);
  LastRow = 25;
  if (video().rows() != 25 && !Installed.lines43) video().setRows(25);
  // Colours must be chosen before ControlAttr and dialog_colours_derive read them.
  Colours = screen_monochrome() ? Installed.monoColours : Installed.colourColours;
  set_shapes();
  if (ColourAdapter && EgaPresent) {
    Installed.noSnowCheck = true;
    if (Installed.lines43) set_lines_43(true);
  }
  ControlAttr = Colours[kMarkedBlock];
  dialog_colours_derive();
  SnowAvoid = ColourAdapter && !Installed.noSnowCheck;
  apply_cursor_shape();
  prompt_clear();
  RedrawNeeded = CursorPlaceNeeded = true;
  ScrollCount = 0;
  // Row LastRow + 1 marks that no cell holds the block cursor.
  BlockCursorCell = BlockCursorMemory{LastRow + 1, 1, 0};
}

void screen_restore() {
  platform::VideoState& state = platform::machine().videoState;
  state.mode = startMode;
  video().setRows(25);
  state.egaInfo = startEgaInfo;
  video().setCursorType(OverwriteShape);
}

void set_lines_43(bool on) {
  platform::VideoState& state = platform::machine().videoState;
  int rows = 25;
  if (on) {
    state.mode = 3;
    // A VGA gets 50 rows and an EGA 43.
    rows = VgaPresent ? 50 : 43;
    state.egaInfo |= 1;
  } else {
    state.egaInfo &= static_cast<uint8_t>(~1);
  }
  video().setRows(rows);
  platform::text().fullScreen();
  // The windows are refitted to the new rows; with no window, LastRow takes the row count
  // directly.
  if (FirstWindow != nullptr)
    windows_refit(rows);
  else
    LastRow = rows;
  set_shapes();
  BlockCursorCell = BlockCursorMemory{LastRow + 1, 1, 0};
  apply_cursor_shape();
  // The mode set cleared the screen; with no window open it stays so.
  if (OpenWindowCount > 0) {
    FullRedrawLock = false;
    redraw_all();
  }
  if (MenuOpen && ScreenHooks.redrawMenu != nullptr) ScreenHooks.redrawMenu();
}

void put_text(std::string_view text, int row, int col, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    video().put(row, col + static_cast<int>(i),
                platform::Cell{static_cast<uint8_t>(text[i]), attr});
}

void put_attr(int count, int row, int col, uint8_t attr) {
  for (int i = 0; i < count; ++i) video().putAttr(row, col + i, attr);
}

// to must hold 2 * count bytes.
void screen_read(int row, int col, int count, uint8_t* to) {
  for (int i = 0; i < count; ++i) {
    const platform::Cell cell = video().get(row, col + i);
    to[2 * i] = cell.ch;
    to[2 * i + 1] = cell.attr;
  }
}

void restore_block_cursor_cell() {
  const BlockCursorMemory& b = BlockCursorCell;
  // Only a cell that still shows the block cursor colour is restored, so a row redrawn since then
  // does not get a stale attribute.
  if (video().inside(b.row, b.col) && video().get(b.row, b.col).attr == Colours[kBlockCursor])
    video().putAttr(b.row, b.col, b.attr);
  BlockCursorCell = BlockCursorMemory{LastRow + 1, 1, 0};
}

// A null line draws a blank row. Screen column i + 1 shows line column hScroll + i, and a control
// character shows as its letter in ControlAttr (a tab, 9, shows as "I").
void draw_text_row(const EditWindow* w, int screenRow, const TextLine* line) {
  const int h = w->hScroll;
  row_fill(Colours[kNormalText]);
  if (line != nullptr) {
    const int length = line_length(line);
    // Read once: the row stores could alias it, so it would be decoded
    // again for every cell.
    const uint8_t* text = line->text;
    for (int i = 0; i < kWidth && h + i <= length; ++i) {
      const uint8_t ch = text[h + i];
      if (ch < 32) {
        rowChars[i] = static_cast<uint8_t>(ch + 64);
        rowAttrs[i] = ControlAttr;
      } else {
        rowChars[i] = ch;
      }
    }
    // The block end column is exclusive: a column block from 5 to 10 with hScroll 3 marks screen
    // columns 3 to 7.
    if (line->flags & kLineInBlock) {
      int from = 1;
      int to = 1 << 30;
      if (ColumnBlock) {
        from = BlockBeginPos.col;
        to = BlockEndPos.col - 1;
      } else {
        if (line == BlockBeginPos.line) from = BlockBeginPos.col;
        if (line == BlockEndPos.line) to = BlockEndPos.col - 1;
      }
      for (int i = std::max(0, from - h); i < kWidth && h + i <= to; ++i)
        rowAttrs[i] = Colours[kMarkedBlock];
    }
    // Each marker's digit replaces the character at its column on its line.
    if ((line->flags & kLineMarker) && !MarkersHidden) {
      for (int k = 0; k < 10; ++k) {
        const TextPos& m = Markers[static_cast<size_t>(k)];
        const int i = m.col - h;
        if (m.line == line && i >= 0 && i < kWidth) {
          rowChars[i] = static_cast<uint8_t>('0' + k);
          rowAttrs[i] = Colours[kWindowStatus];
        }
      }
    }
  }
  // The block cursor goes into the row buffer together with the attribute it covers, for
  // restore_block_cursor_cell.
  if (Installed.blockCursorOn && w == CurrentWindow && screenRow == w->textTop + w->cursorRow - 1) {
    const int i = w->cursorCol - h;
    if (i >= 0 && i < kWidth) {
      BlockCursorCell = BlockCursorMemory{screenRow, i + 1, rowAttrs[i]};
      rowAttrs[i] = Colours[kBlockCursor];
    }
  }
  row_write(screenRow);
}

// Rounds to the nearest percent, but 1 to 9 give 1 and 991 to 999 give 99, so 0 and 100 appear
// only at the ends; 125 gives 13.
int permille_percent(int32_t p) {
  if (p >= 1000) return 100;
  if (p >= 991) return 99;
  if (p <= 0) return 0;
  if (p <= 9) return 1;
  return p / 10 + (p % 10 > 4 ? 1 : 0);
}

void draw_status(const EditWindow* w) {
  if (key_waiting()) return status_owed();
  row_fill(Colours[kWindowStatus]);
  // The attribute's top bit, the blink bit in text mode, is set on the columns where "Record"
  // appears.
  for (int c = 46; c <= 52; ++c) rowAttrs[c - 1] |= 0x80;
  if (Zoomed) row_put(1, "Zoom");
  row_put(6, file_part(w->fileName));
  row_put(21, w->insertMode ? "Insert" : "Overwrite");
  if (w->autoIndent) row_put(31, "Indent");
  row_put(39, w->fixedTabs ? "Fixed" : "Smart");
  if (MacroRecording) row_put(46, "Record");
  row_put(55, ColumnBlock ? "Column" : std::to_string(permille_percent(w->permille)) + "%");
  row_put(63, "Line");
  // A line number of 0 is shown as "..".
  row_put(68, w->lineNo == 0 ? ".." : std::to_string(w->lineNo));
  row_put(74, "Col");
  row_put(78, std::to_string(w->cursorCol));
  row_write(w->topRow);
}

bool redraw_all() {
  EditWindow* cur = CurrentWindow;
  if (cur == nullptr) return true;
  int rows = 0;
  // The cursor row is always drawn, even when a key is waiting.
  draw_text_row(cur, cur->textTop + cur->cursorRow - 1, cur->curLine);
  ++rows;
  // Cleared before the windows, so that what is left undrawn asks again.
  RedrawNeeded = false;
  EditWindow* w = cur;
  do {
    if (w->shown) {
      const int cursorScreenRow = w->textTop + w->cursorRow - 1;
      const TextLine* line = w->curLine != nullptr ? w->curLine->next : nullptr;
      // Rows below the cursor come first, then the rows from the top down to the cursor row, which
      // is drawn again.
      for (int r = cursorScreenRow + 1; r <= w->bottomRow; ++r) {
        draw_text_row(w, r, line);
        if (line != nullptr) line = line->next;
        if (give_way(rows)) return cut_short();
      }
      line = w->topLine;
      for (int r = w->textTop; r <= cursorScreenRow && r <= w->bottomRow; ++r) {
        draw_text_row(w, r, line);
        if (line != nullptr) line = line->next;
        if (give_way(rows)) return cut_short();
      }
      draw_status(w);
    }
    w = w->next;
  } while (w != cur);
  // Only a complete pass redraws the prompt, clears ScrollCount and sets FullRedrawLock, which
  // allows giving way from then on.
  prompt_redraw();
  ScrollCount = 0;
  FullRedrawLock = true;
  return true;
}

// A negative ScrollCount moves the text up one row and draws the new bottom line, a positive one
// moves it down and draws the new top line; each call moves the count one step toward zero.
void scroll_one() {
  EditWindow* w = CurrentWindow;
  if (w == nullptr || ScrollCount == 0) return;
  // The covered attribute is put back before the scroll moves the cell.
  restore_block_cursor_cell();
  const uint8_t attr = Colours[kNormalText];
  if (ScrollCount < 0) {
    video().scrollUp(w->textTop, 1, w->bottomRow, kWidth, 1, attr);
    const TextLine* line = w->topLine;
    // textRows() - 1 steps from topLine reach the line for the bottom row.
    for (int i = 1; i < w->textRows() && line != nullptr; ++i) line = line->next;
    draw_text_row(w, w->bottomRow, line);
    ++ScrollCount;
  } else {
    video().scrollDown(w->textTop, 1, w->bottomRow, kWidth, 1, attr);
    draw_text_row(w, w->textTop, w->topLine);
    --ScrollCount;
  }
  if (CursorPlaceNeeded) place_cursor();
}

void place_cursor() {
  EditWindow* w = CurrentWindow;
  if (w == nullptr) return;
  const int row = w->textTop + w->cursorRow - 1;
  // cursorCol 100 with hScroll 30 gives screen column 71.
  const int col = w->cursorCol - w->hScroll + 1;
  platform::SetInsertFlag(w->insertMode);
  if (Installed.blockCursorOn) {
    restore_block_cursor_cell();
    video().setCursorType(kHiddenShape);
    if (video().inside(row, col)) {
      BlockCursorCell = BlockCursorMemory{row, col, video().get(row, col).attr};
      video().putAttr(row, col, Colours[kBlockCursor]);
    }
  } else {
    video().setCursor(row, col);
    video().setCursorType(w->insertMode ? InsertShape : OverwriteShape);
  }
  CursorPlaceNeeded = false;
}

// Keeps the cursor within the 80 screen columns: cursorCol 100 with hScroll 1 gives hScroll 21,
// putting the cursor at screen column 80.
void fit_hscroll(EditWindow* w) {
  const int c = w->cursorCol;
  if (c < w->hScroll)
    w->hScroll = c;
  else if (c > w->hScroll + 78)
    w->hScroll = c - 79;
}

bool count_lines(EditWindow* w) {
  if (w->curLine == nullptr) return true;
  int rows = 0;
  int64_t n = 0, s = 0;
  for (const TextLine* l = w->curLine; l != nullptr; l = l->prev) {
    ++n;
    s += line_length(l);
    if (counting_gives_way(rows)) return false;
  }
  const int64_t firstN = n, firstS = s;
  for (const TextLine* l = w->curLine->next; l != nullptr; l = l->next) {
    ++n;
    s += line_length(l);
    if (counting_gives_way(rows)) return false;
  }
  // A redraw is requested only when the shown line number changes.
  if (w->lineNo != firstN) {
    w->lineNo = static_cast<int>(firstN);
    RedrawNeeded = true;
  }
  w->lineCount = static_cast<int>(n);
  const int64_t chars = s + 2 * (n - 1);
  w->charCount = static_cast<int32_t>(chars);
  const int64_t rest = std::max<int64_t>(0, line_length(w->curLine) - w->cursorCol + 1);
  const int64_t before = firstS + 2 * (firstN - 1) - rest;
  const auto permille = static_cast<int32_t>(chars <= 0 ? 0 : before * 1000 / chars);
  // Whenever the figure on the status line changes, however small the step:
  // a step of one permille can round to another percentage.
  if (permille_percent(permille) != permille_percent(w->permille)) RedrawNeeded = true;
  w->permille = permille;
  return true;
}

// Scrolls so that columns a to b and the cursor row are visible, redraws everything, then paints
// attr over those columns; with wait, it waits for a key or an abort.
void show_match(int a, int b, uint8_t attr, bool wait) {
  if (MenuOpen && ScreenHooks.closeMenu != nullptr) ScreenHooks.closeMenu();
  EditWindow* w = CurrentWindow;
  if (w->hScroll < a && b >= w->hScroll + 78) w->hScroll = b - 78;
  // Column a lands on screen column 2, or on column 1 when a is 1.
  if (w->hScroll >= a) w->hScroll = a < 2 ? a : a - 1;
  // The cursor row is kept within k - k/2 to k + k/2; 21 text rows give k 11 and rows 6 to 16.
  const int k = (w->textRows() - 1) / 2 + 1;
  while (w->cursorRow > k + k / 2 && w->topLine->next != nullptr) {
    w->topLine = w->topLine->next;
    --w->cursorRow;
  }
  while (w->cursorRow < k - k / 2 && w->topLine->prev != nullptr) {
    w->topLine = w->topLine->prev;
    ++w->cursorRow;
  }
  place_cursor();
  prompt_clear();
  // Cleared so that a waiting key cannot cut this redraw short.
  FullRedrawLock = false;
  redraw_all();
  const int row = w->textTop + w->cursorRow - 1;
  const int from = a - w->hScroll + 1;
  const int to = std::min(b - w->hScroll + 1, kWidth);
  if (to >= from) put_attr(to - from + 1, row, from, attr);
  if (!wait) return;
  count_lines(w);
  draw_status(w);
  while (!key_waiting() && !AbortFlag) platform::Idle(1000);
}

// Waits up to ms in 5 ms steps, and stops early on a key or an abort.
void redraw_and_pause(int ms) {
  redraw_all();
  for (int waited = 0; waited < ms && !AbortFlag && !key_waiting(); waited += 5) platform::Delay(5);
}

}  // namespace editor
