/*
 * Keeps up to seven window records in a fixed array: unused ones sit on a singly linked free list
 * through next, and open ones form a doubly linked ring that starts at FirstWindow. Creating,
 * dividing and removing windows move records between the two and pass screen rows to a neighbour,
 * while zoom saves the current window's rows in ZoomSavedTop and ZoomSavedBottom and puts them
 * back. Windows showing one file share its lines and fileId, so releasing, renaming, sharing and
 * spreading the modified flag search the ring by fileId or name.
 */
#include "editor/text/window.h"

#include <algorithm>

#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"
#include "editor/text/text_failure.h"

namespace editor {

namespace {

EditWindow records[kWindowRecords];
EditWindow* freeList = nullptr;

// Links w in right after at; at must already be in a ring, where a lone window is its own next and
// prev.
void ring_insert_after(EditWindow* at, EditWindow* w) {
  w->prev = at;
  w->next = at->next;
  at->next->prev = w;
  at->next = w;
}

void ring_unlink(EditWindow* w) {
  w->prev->next = w->next;
  w->next->prev = w->prev;
  w->next = w->prev = nullptr;
}

// Every field goes back to the struct's defaults before w joins the free list, so a reused record
// starts with no lines, file or links.
void record_free(EditWindow* w) {
  *w = EditWindow{};
  w->next = freeList;
  freeList = w;
}

// Keeps textTop one below topRow, the status-line row; code that sets bottomRow alone leaves
// textTop as it is.
void set_rows(EditWindow* w, int top, int bottom) {
  w->topRow = top;
  w->bottomRow = bottom;
  w->textTop = top + 1;
}

template <typename F>
void for_each_window(F f) {
  // Reads next before calling f, so the walk goes on from w's old successor even when f changes
  // w's links; it ends on coming back to FirstWindow or on a null link.
  EditWindow* w = FirstWindow;
  if (w == nullptr) return;
  do {
    EditWindow* next = w->next;
    f(w);
    w = next;
  } while (w != FirstWindow && w != nullptr);
}

// Whether p lies strictly between w's top line and its cursor line.
bool between_top_and_cursor(const EditWindow* w, const TextLine* p) {
  if (w->topLine == w->curLine) return false;  // nothing lies between
  // curLine lies cursorRow-1 lines below topLine, so cursorRow steps reach it, and meeting curLine
  // first means p is below the cursor. Example: top A, cursor on C at row 3: B gives true, D gives
  // false.
  int steps = w->cursorRow;
  for (const TextLine* l = w->topLine->next; l != nullptr && steps-- > 0; l = l->next) {
    if (l == w->curLine) return false;
    if (l == p) return true;
  }
  return false;
}

// Runs while p is still linked and moves w's topLine and curLine off p, keeping the cursor on the
// same screen row where it can. Example: top A, cursor on C at row 3, p = B: the cursor moves to
// D, which comes up to row 3 once B is gone; with no line after C the cursor stays on C, now row
// 2.
void unlink_fixup_window(EditWindow* w, TextLine* p) {
  if (w->topLine == nullptr) return;
  if (p == w->topLine) {
    const bool cursorOnP = w->curLine == p;
    if (p->prev != nullptr) {
      // Scrolling up one line keeps every line below at its row, because p drops out from between
      // them.
      w->topLine = p->prev;
      if (cursorOnP) {
        w->curLine = p->prev;
        w->cursorRow = 1;
      }
    } else {
      // With no line above p, the lines below move up one row, so the cursor row drops unless the
      // cursor was on p.
      w->topLine = p->next;
      if (cursorOnP) {
        w->curLine = p->next;
        w->cursorRow = 1;
      } else {
        w->cursorRow = std::max(1, w->cursorRow - 1);
      }
    }
  } else if (between_top_and_cursor(w, p)) {
    if (w->curLine->next != nullptr)
      w->curLine = w->curLine->next;
    else
      w->cursorRow = std::max(1, w->cursorRow - 1);
  } else if (p == w->curLine) {
    if (p->next != nullptr) {
      w->curLine = p->next;
    } else {
      w->curLine = p->prev;
      w->cursorRow = std::max(1, w->cursorRow - 1);
    }
  }
}
}  // namespace

void line_unlink_fixup(TextLine* line) {
  line_end_leave(line);
  // Reads line's prev and next through the fix-up, so this must be called before line is unlinked.
  for_each_window([&](EditWindow* w) { unlink_fixup_window(w, line); });
}

void windows_init() {
  freeList = nullptr;
  // Freed from the last record down, so records[0] ends at the head of the free list and is handed
  // out first.
  for (int i = kWindowRecords - 1; i >= 0; --i) record_free(&records[i]);
  CurrentWindow = FirstWindow = nullptr;
  OpenWindowCount = 0;
  Zoomed = false;
}

void window_set_tabs(EditWindow* w, int tabSize) {
  // Stop i lies at column i*tabSize+1, and a stop past column 999 is stored as 0. Example: tabSize
  // 8 gives 9, 17, ..., 161; tabSize 100 gives 101 to 901 and then eleven zeros.
  for (int i = 1; i <= 20; ++i) {
    const int stop = i * tabSize + 1;
    w->tabStops[static_cast<size_t>(i - 1)] = stop > 999 ? 0 : stop;
  }
}

bool window_setup(EditWindow* w) {
  // The empty line is made before any field is written, so on failure w is left as it was.
  TextLine* line = line_new(0);
  if (line == nullptr) return false;
  const InstalledDefaults& d = Installed;
  w->insertMode = d.insertMode;
  w->autoIndent = d.autoIndent;
  w->fixedTabs = d.fixedTabs;
  w->leftMargin = d.leftMargin;
  w->rightMargin = d.rightMargin;
  w->pageLength = d.pageLength;
  w->topMargin = d.topMargin;
  w->bottomMargin = d.bottomMargin;
  w->reservedMargin = d.leftMargin;
  w->reservedCount = 0;
  w->reservedLine = nullptr;
  w->fileName = "NONAME";
  w->modified = false;
  w->shown = true;
  w->lineNo = 1;
  w->permille = 0;
  w->lineCount = 0;
  w->charCount = 0;
  w->hScroll = 1;
  window_set_tabs(w, d.tabSize);
  w->topLine = w->curLine = line;
  w->cursorRow = w->cursorCol = 1;
  return true;
}

EditWindow* window_new(int top, int height) {
  // Only the head of the free list is tried, and it leaves the list only after set-up succeeds,
  // which works because window_setup does not touch next; the record is not linked into the ring
  // here.
  EditWindow* w = freeList;
  if (w == nullptr) return nullptr;
  if (!window_setup(w)) return nullptr;
  freeList = w->next;
  w->next = w->prev = nullptr;
  w->fileId = next_file_id();
  set_rows(w, top, top + height - 1);
  return w;
}

EditWindow* window_open_startup() {
  EditWindow* w = window_new(2, LastRow - 1);
  if (w == nullptr) return nullptr;
  w->next = w->prev = w;
  CurrentWindow = FirstWindow = w;
  return w;
}

EditWindow* window_nth(int n) {
  EditWindow* w = FirstWindow;
  // Positions are 1-based; n of 1 or less gives FirstWindow, and because the ring is circular an n
  // past the window count wraps round.
  for (int i = 1; i < n && w != nullptr; ++i) w = w->next;
  return w;
}

int window_index_of(const EditWindow* target) {
  int n = 1;
  // Gives 0 when the ring is empty or the walk returns to FirstWindow without meeting target.
  for (EditWindow* w = FirstWindow; w != nullptr && w != target; w = w->next) {
    if (w->next == FirstWindow) return 0;
    ++n;
  }
  return FirstWindow == nullptr ? 0 : n;
}

int window_index() { return window_index_of(CurrentWindow); }

void window_make_current(int n) {
  const bool wasZoomed = Zoomed;
  // Unzooms, switches, then zooms the new current window, so a zoomed screen stays zoomed on the
  // chosen window.
  if (wasZoomed) zoom_toggle(true);
  CurrentWindow = window_nth(n);
  if (wasZoomed) zoom_toggle(true);
  RedrawNeeded = true;
}

void window_fit_cursor(EditWindow* w) {
  // Scrolls the top line down until the cursor row fits, then clamps the row to 1..textRows for a
  // window that ran out of lines.
  while (w->cursorRow > w->textRows() && w->topLine->next != nullptr) {
    w->topLine = w->topLine->next;
    --w->cursorRow;
  }
  w->cursorRow = std::clamp(w->cursorRow, 1, std::max(1, w->textRows()));
}

void windows_fit_all() { for_each_window(window_fit_cursor); }

EditWindow* window_divide(int n) {
  EditWindow* w = window_nth(n);
  // The new window takes the lower half and a new empty file, and w keeps the upper rows, one more
  // for an odd count. Example: rows 2..25 give half 12, the new window 14..25 and w 2..13. Half
  // must exceed 2 so each part keeps at least three rows.
  const int half = w->rows() / 2;
  if (half <= 2) {
    text_failed(TextFailure::kWindowTooSmall);
    return nullptr;
  }
  EditWindow* fresh = window_new(w->bottomRow - half + 1, half);
  if (fresh == nullptr) return nullptr;
  w->bottomRow -= half;
  window_fit_cursor(w);
  ring_insert_after(w, fresh);
  RedrawNeeded = true;
  return fresh;
}

TextLine* file_first_line(const EditWindow* w) { return first_line_of(w->topLine); }

bool file_shown_elsewhere(const EditWindow* w) {
  bool found = false;
  for_each_window([&](EditWindow* other) {
    if (other != w && other->fileId == w->fileId) found = true;
  });
  return found;
}

void window_release_file(EditWindow* w) {
  // Nothing is released when w has no lines or another window still shows them.
  if (w->topLine == nullptr || file_shown_elsewhere(w)) return;
  TextLine* first = file_first_line(w);
  bool blockHere = false;
  // A block with either end in this file is dropped with the file, so no block end points at
  // released lines.
  for (TextLine* l = first; l != nullptr && !blockHere; l = l->next)
    blockHere = l == BlockBeginPos.line || l == BlockEndPos.line;
  if (blockHere) {
    block_clear_flags();
    BlockBeginPos = BlockEndPos = TextPos{};
    BlockHidden = true;
  }
  file_release(first);  // clears the markers that pointed into it
  w->topLine = w->curLine = nullptr;
}

bool window_new_file(EditWindow* w) {
  window_release_file(w);
  // When set-up fails, w keeps null lines and its old fileId.
  if (!window_setup(w)) return false;
  w->fileId = next_file_id();
  return true;
}

void window_remove(int n) {
  EditWindow* w = window_nth(n);
  if (w == nullptr) return;
  if (w->next == w) {  // the only window: nothing takes its rows
    window_release_file(w);
    CurrentWindow = FirstWindow = nullptr;
    record_free(w);
    return;
  }
  // The first window's rows go to the window below, which grows upward and becomes FirstWindow;
  // any other window's rows go to the one above, which grows downward. The window that grew
  // becomes current if w was.
  if (w == FirstWindow) {
    EditWindow* below = w->next;
    FirstWindow = below;
    set_rows(below, w->topRow, below->bottomRow);
    if (CurrentWindow == w) CurrentWindow = below;
  } else {
    EditWindow* above = w->prev;
    above->bottomRow = w->bottomRow;
    if (CurrentWindow == w) CurrentWindow = above;
  }
  window_release_file(w);
  ring_unlink(w);
  record_free(w);
  RedrawNeeded = true;
}

void window_rename_file(const std::string& name) {
  const int id = CurrentWindow->fileId;
  for_each_window([&](EditWindow* w) {
    if (w->fileId == id) w->fileName = name;
  });
}

bool share_file_if_open(const std::string& name) {
  // NONAME is never shared, and nothing is searched while OpenWindowCount is 0.
  if (name == "NONAME" || CurrentWindow == nullptr || OpenWindowCount == 0) return false;
  EditWindow* self = CurrentWindow;
  // Only other windows are compared; the first whose name matches lends its fileId, lines from its
  // top line, margins, modified flag and horizontal scroll, and the cursor starts at row 1, column
  // 1.
  for (EditWindow* w = self->next; w != self; w = w->next) {
    if (w->fileName != name) continue;
    window_release_file(self);
    self->fileId = w->fileId;
    self->fileName = w->fileName;
    self->topLine = self->curLine = w->topLine;
    self->leftMargin = w->leftMargin;
    self->rightMargin = w->rightMargin;
    self->reservedMargin = w->reservedMargin;
    self->modified = w->modified;
    self->hScroll = w->hScroll;
    self->cursorRow = self->cursorCol = 1;
    RedrawNeeded = true;
    return true;
  }
  return false;
}

void zoom_toggle(bool restoreAll) {
  EditWindow* cur = CurrentWindow;
  if (cur == nullptr) return;
  if (!Zoomed) {
    ZoomSavedTop = cur->topRow;
    ZoomSavedBottom = cur->bottomRow;
    set_rows(cur, 2, LastRow);
    for_each_window([&](EditWindow* w) { w->shown = w == cur; });
    Zoomed = true;
  } else {
    set_rows(cur, ZoomSavedTop, ZoomSavedBottom);
    // restoreAll refits every window; otherwise only the current one, whose rows just changed
    // back.
    if (restoreAll)
      windows_fit_all();
    else
      window_fit_cursor(cur);
    for_each_window([](EditWindow* w) { w->shown = true; });
    Zoomed = false;
  }
  RedrawNeeded = true;
}

void windows_spread_modified() {
  EditWindow* cur = CurrentWindow;
  if (cur == nullptr || !cur->modified) return;
  for_each_window([&](EditWindow* w) {
    if (w->fileId == cur->fileId && !w->modified) {
      w->modified = true;
      RedrawNeeded = true;
    }
  });
}

void windows_refit(int newLastRow) {
  const int oldLastRow = LastRow;
  LastRow = newLastRow;
  if (FirstWindow == nullptr || newLastRow == oldLastRow) return;
  EditWindow* last = FirstWindow->prev;
  if (newLastRow > oldLastRow) {
    // Growing: only the last window takes the new rows; when zoomed the current window reaches the
    // new bottom too, and its saved bottom follows when it is the last, so unzooming keeps the
    // growth.
    last->bottomRow = newLastRow;
    if (Zoomed) {
      CurrentWindow->bottomRow = newLastRow;
      if (CurrentWindow == last) ZoomSavedBottom = newLastRow;
    }
  } else {
    const bool wasZoomed = Zoomed;
    if (wasZoomed) zoom_toggle(false);
    int below = newLastRow + 1;  // topRow of the window under this one
    EditWindow* w = last;
    // Walks from the last window up, ending each just above the one below and pushing its top up
    // to keep at least three rows. Example: LastRow 25 down to 18 with a last window on 20..25
    // makes it 16..18, and the window above ends at 15.
    do {
      w->bottomRow = below - 1;
      if (w->bottomRow - w->topRow < 2) w->topRow = w->bottomRow - 2;
      w->textTop = w->topRow + 1;
      below = w->topRow;
      w = w->prev;
    } while (w != last);
    windows_fit_all();
    if (wasZoomed) zoom_toggle(false);
  }
  RedrawNeeded = true;
}

bool window_shows_line(const EditWindow* w, const TextLine* line) {
  int row = 1;
  for (const TextLine* l = w->topLine; l != nullptr && row <= w->textRows(); l = l->next, ++row)
    if (l == line) return true;
  return false;
}

}  // namespace editor
