// Character, word, line, window, indent, scroll, page and file moves of
// the current window's cursor, and the one-line primitives they share.
#include <algorithm>

#include "editor/commands/editing.h"
#include "editor/display/keyboard.h"
#include "editor/display/screen.h"
#include "editor/text/state.h"
#include "platform/machine.h"

namespace editor {

namespace {
constexpr uint8_t kScrollLockBit = 0x10;

// CharLeft and CharRight show the new column at once: holding the key
// must not wait for idle time.
void show_column_now() {
  if (key_playback_pending() > 0) return;
  fit_hscroll(CurrentWindow);
  place_cursor();
  draw_status(CurrentWindow);
}

int scan_column(const EditWindow* w) { return std::min<int>(w->cursorCol, w->curLine->size); }
}  // namespace

bool is_word_char(uint8_t ch) {
  return ch == 0x22 || ch == 0x25 || (ch >= '0' && ch <= '9') || ch == 0x3B || ch == 0x3F ||
         (ch >= 0x40 && ch <= 0x5A) || ch == 0x5F || (ch >= 'a' && ch <= 'z') || ch == 0x7C ||
         (ch >= 128 && ch <= 254);
}

int first_nonblank(const TextLine* line) {
  for (int c = 1; c <= line->size; ++c)
    if (line->text[c] != ' ') return c;
  return 0;
}

int line_up() {
  EditWindow* w = CurrentWindow;
  TextLine* prev = w->curLine->prev;
  if (prev == nullptr) return 0;
  --w->lineNo;
  w->curLine = prev;
  if (w->cursorRow <= 1) {
    w->topLine = prev;
    w->cursorRow = 1;
    return 1;
  }
  --w->cursorRow;
  return 0;
}

int line_down() {
  EditWindow* w = CurrentWindow;
  TextLine* next = w->curLine->next;
  if (next == nullptr) return 0;
  ++w->lineNo;
  w->curLine = next;
  if (w->cursorRow >= w->textRows()) {
    if (w->topLine->next != nullptr) w->topLine = w->topLine->next;
    return -1;
  }
  ++w->cursorRow;
  return 0;
}

void line_end() {
  EditWindow* w = CurrentWindow;
  w->cursorCol = std::min(line_length(w->curLine) + 1, kMaxLineLength);
}

void CharLeft() {
  if (CurrentWindow->cursorCol >= 2) --CurrentWindow->cursorCol;
  show_column_now();
}

void CharRight() {
  if (CurrentWindow->cursorCol <= 998) ++CurrentWindow->cursorCol;
  show_column_now();
}

void WordLeft() {
  EditWindow* w = CurrentWindow;
  if (w->cursorCol <= 1) {
    if (w->curLine->prev != nullptr) {
      line_up();
      line_end();
    }
    return;
  }
  const uint8_t* t = w->curLine->text;
  int c = scan_column(w);
  if (is_word_char(t[c])) {
    --c;
    if (c >= 1 && !is_word_char(t[c]))
      while (c >= 1 && !is_word_char(t[c])) --c;
    while (c >= 1 && is_word_char(t[c])) --c;
  } else {
    while (c >= 1 && !is_word_char(t[c])) --c;
    while (c >= 1 && is_word_char(t[c])) --c;
  }
  w->cursorCol = c + 1;
}

void WordRight() {
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  if (line->next == nullptr && w->cursorCol >= line_length(line)) return;
  const uint8_t* t = line->text;
  const int size = line->size;
  int c = scan_column(w);
  if (is_word_char(t[c])) {
    while (c <= size && is_word_char(t[c])) ++c;
    while (c <= size && !is_word_char(t[c])) ++c;
    if (c > size)
      line_end();
    else
      w->cursorCol = c;
    return;
  }
  while (c <= size && !is_word_char(t[c])) ++c;
  if (c <= size) {
    w->cursorCol = c;
  } else if (line->next != nullptr) {
    line_down();
    w->cursorCol = 1;
  } else {
    line_end();
  }
}

void ScrollUp() {
  EditWindow* w = CurrentWindow;
  if (w->topLine->prev == nullptr) return;
  w->topLine = w->topLine->prev;
  if (w->cursorRow >= w->textRows() && w->curLine->prev != nullptr) {
    w->curLine = w->curLine->prev;
    --w->lineNo;
  } else {
    ++w->cursorRow;
  }
  ++ScrollCount;
}

void ScrollDown() {
  EditWindow* w = CurrentWindow;
  if (w->topLine->next == nullptr) return;
  w->topLine = w->topLine->next;
  if (w->cursorRow <= 1) {
    w->curLine = w->topLine;
    ++w->lineNo;
  } else {
    --w->cursorRow;
  }
  --ScrollCount;
}

void LineUp() {
  if (platform::ShiftFlags() & kScrollLockBit) ScrollUp();
  ScrollCount += line_up();
}

void LineDown() {
  if (platform::ShiftFlags() & kScrollLockBit) ScrollDown();
  ScrollCount += line_down();
}

void LineStart() { CurrentWindow->cursorCol = 1; }
void LineEnd() { line_end(); }

void WindowTop() {
  EditWindow* w = CurrentWindow;
  w->lineNo -= w->cursorRow - 1;
  w->curLine = w->topLine;
  w->cursorRow = 1;
}

void WindowBottom() {
  EditWindow* w = CurrentWindow;
  WindowTop();
  while (w->curLine->next != nullptr && w->cursorRow < w->textRows()) {
    w->curLine = w->curLine->next;
    ++w->cursorRow;
    ++w->lineNo;
  }
}

namespace {
void indent_move(bool up) {
  EditWindow* w = CurrentWindow;
  const int i = first_nonblank(w->curLine);
  if (i == 0 || (up ? w->curLine->prev : w->curLine->next) == nullptr) return;
  do {
    if (up)
      line_up();
    else
      line_down();
  } while (first_nonblank(w->curLine) != i &&
           (up ? w->curLine->prev : w->curLine->next) != nullptr);
  w->cursorCol = i;
}
}  // namespace

void IndentUp() { indent_move(true); }
void IndentDown() { indent_move(false); }

void PageUp() {
  EditWindow* w = CurrentWindow;
  const int steps = std::max(1, w->textRows() - 1);
  int i = 0;
  for (; i < steps && w->topLine->prev != nullptr; ++i) {
    w->topLine = w->topLine->prev;
    w->curLine = w->curLine->prev;
    --w->lineNo;
  }
  for (; i < steps; ++i) line_up();
}

void PageDown() {
  EditWindow* w = CurrentWindow;
  const int steps = std::max(1, w->textRows() - 1);
  for (int i = 0; i < steps && w->topLine->next != nullptr; ++i) {
    w->topLine = w->topLine->next;
    if (w->curLine->next != nullptr) {
      w->curLine = w->curLine->next;
      ++w->lineNo;
    } else {
      --w->cursorRow;
    }
  }
  w->cursorRow = std::max(1, w->cursorRow);
}

void FileTop() {
  EditWindow* w = CurrentWindow;
  w->topLine = w->curLine = first_line_of(w->curLine);
  w->lineNo = w->cursorRow = w->cursorCol = w->hScroll = 1;
}

void FileBottom() {
  // Where line_down, once for every line, would leave the window; but a
  // text of millions of lines is walked only once, at the speed of its
  // links.
  EditWindow* w = CurrentWindow;
  const int rows = w->textRows();
  // How far below the window's top line the current line lies.
  int64_t shown = 0;
  TextLine* l = w->topLine;
  for (; l != nullptr && l != w->curLine && shown <= rows; l = l->next) ++shown;
  if (l != w->curLine) {  // not a window as any command leaves it
    while (w->curLine->next != nullptr) line_down();
    line_end();
    return;
  }
  int64_t down = 0;
  TextLine* last = line_walk_to_end(w->curLine, down);
  // The cursor moves down to the window's last row, then the window
  // scrolls a line a step: its top line ends as far above the last line as
  // it was above the current one, plus the rows the cursor moved.
  const int64_t rowSteps = std::clamp<int64_t>(rows - w->cursorRow, 0, down);
  w->lineNo += static_cast<int>(down);
  w->cursorRow += static_cast<int>(rowSteps);
  w->curLine = last;
  for (int64_t back = shown + rowSteps; back > 0; --back) last = last->prev;
  w->topLine = last;
  line_end();
}

}  // namespace editor
