// Jumps: to a line number, a column, a saved position, and the cursor-row
// refit every jump and line-structure change ends with.
#include <algorithm>

#include "editor/commands/command_state.h"
#include "editor/commands/editing.h"
#include "editor/display/input.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/screen.h"
#include "editor/text/state.h"

namespace editor {

namespace {

// Walks forward from the top line and then backward from the line above it, so the line is found
// anywhere in the window's text, not just in the rows shown. Returns false for a window with no
// text.
bool window_contains(const EditWindow* w, const TextLine* line) {
  if (w->topLine == nullptr) return false;
  for (const TextLine* l = w->topLine; l != nullptr; l = l->next)
    if (l == line) return true;
  for (const TextLine* l = w->topLine->prev; l != nullptr; l = l->prev)
    if (l == line) return true;
  return false;
}

// Goes round the window ring once, starting at the current window so that it wins when several
// windows show the same text. The loop also stops on a null link.
EditWindow* window_showing(const TextLine* line) {
  EditWindow* w = CurrentWindow;
  if (w == nullptr) return nullptr;
  do {
    if (window_contains(w, line)) return w;
    w = w->next;
  } while (w != nullptr && w != CurrentWindow);
  return nullptr;
}

// The 1-based number of a line, found by counting every line before it; the first line is 1.
int line_number_of(const TextLine* line) {
  int n = 1;
  for (const TextLine* l = line->prev; l != nullptr; l = l->prev) ++n;
  return n;
}
}  // namespace

void window_refit_rows(EditWindow* w) {
  if (w->topLine == nullptr || w->curLine == nullptr) return;
  const int rows = std::max(1, w->textRows());
  int d = 0;
  const TextLine* l = w->topLine;
  while (l != nullptr && l != w->curLine && d < rows) {
    l = l->next;
    ++d;
  }
  if (l == w->curLine) {
    if (d < rows) {
      w->cursorRow = d + 1;
    } else {  // one line below the view
      w->topLine = w->topLine->next;
      w->cursorRow = rows;
    }
    return;
  }
  // The cursor line left the view: it keeps its screen row and the view
  // is laid out above it again.
  const int row = std::clamp(w->cursorRow, 1, rows);
  TextLine* top = w->curLine;
  int r = 1;
  while (r < row && top->prev != nullptr) {
    top = top->prev;
    ++r;
  }
  w->topLine = top;
  w->cursorRow = r;
}

// Refits each window in the ring once, starting from FirstWindow.
void windows_refit_rows() {
  EditWindow* w = FirstWindow;
  if (w == nullptr) return;
  do {
    window_refit_rows(w);
    w = w->next;
  } while (w != nullptr && w != FirstWindow);
}

// Moving with line_up and line_down keeps lineNo and the scrolling right. When the target lies
// above the top line it is never reached that way, so it is placed on the top row and its number
// is counted afresh.
void goto_position(TextPos pos) {
  if (pos.line == nullptr) {
    show_error(msg::kMarkerNotSet);
    return;
  }
  EditWindow* target = window_showing(pos.line);
  if (target == nullptr) {
    show_error(msg::kMarkerNotFound);
    return;
  }
  if (target != CurrentWindow) window_make_current(window_index_of(target));
  EditWindow* w = CurrentWindow;
  while (w->curLine != w->topLine && w->curLine != pos.line) line_up();
  while (w->curLine != pos.line && w->curLine->next != nullptr) line_down();
  if (w->curLine != pos.line) {
    w->topLine = w->curLine = pos.line;
    w->cursorRow = 1;
    w->lineNo = line_number_of(pos.line);
  }
  w->cursorCol = std::clamp(pos.col, 1, kMaxLineLength);
  RedrawNeeded = true;
}

void GotoLine() {
  EditWindow* w = CurrentWindow;
  // The proposed and relative numbers need the exact line number: no key
  // may cut the count short.
  const bool polling = KeyPollingOff;
  KeyPollingOff = true;
  count_lines(w);
  KeyPollingOff = polling;
  const int n = input_integer(get_message(msg::kGotoLine), w->lineNo);
  // Zero, a negative number or Esc leaves the cursor where it was.
  if (n <= 0 || AbortFlag) return;
  TextLine* line = first_line_of(w->curLine);
  int reached = 1;
  while (reached < n && line->next != nullptr) {
    line = line->next;
    ++reached;
  }
  w->topLine = w->curLine = line;
  w->cursorRow = 1;
  w->lineNo = reached;
  MenuDone = true;
  RedrawNeeded = true;
}

void GotoColumn() {
  EditWindow* w = CurrentWindow;
  const int n = input_integer(get_message(msg::kGotoColumn), w->cursorCol);
  if (AbortFlag) return;
  // A column outside 1..kMaxLineLength is ignored without an error, but the menu still closes.
  if (n >= 1 && n <= kMaxLineLength) w->cursorCol = n;
  MenuDone = true;
}

void PreviousPosition() {
  // Checks first that the position is set and visible, so the errors goto_position would show
  // never appear here; the command simply does nothing.
  if (LastPosition.line != nullptr && window_showing(LastPosition.line) != nullptr)
    goto_position(LastPosition);
}

}  // namespace editor
