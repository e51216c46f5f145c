// Tabs: fixed stops, smart alignment with the neighbouring lines, BackTab
// and the tab size. Print-control characters take no room on paper, so
// tab columns count ordinary characters only.
#include <algorithm>

#include "editor/commands/editing.h"
#include "editor/display/input.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"

namespace editor {

namespace {
constexpr uint8_t kOrdinary = 8;

// The first stop right of printed column pc; 0 when there is none.
int next_stop(const EditWindow* w, int pc) {
  for (int stop : w->tabStops) {
    if (stop == 0) return 0;
    if (stop > pc) return stop;
  }
  return 0;
}

// Where a line proposes a smart tab from column c: the next word after
// the run the column is in, or the next fixed stop when the line is
// shorter.
int propose(const EditWindow* w, const TextLine* line, int c) {
  const int length = line_length(line);
  if (length < c) return next_stop(w, printed_column(w->curLine, c));
  int x = c;
  while (x <= length && line->text[x] != ' ') ++x;
  while (x <= length && line->text[x] == ' ') ++x;
  return x;
}

const TextLine* nonblank_line(const TextLine* from, bool up) {
  for (const TextLine* l = up ? from->prev : from->next; l != nullptr; l = up ? l->prev : l->next)
    if (line_length(l) > 0) return l;
  return nullptr;
}

void tab_to(int target) {
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  const int c = w->cursorCol;
  const int pc = printed_column(line, c);
  if (w->insertMode && c <= line_length(line) && target > pc) {
    if (!line_insert_blanks(line, c, target - pc)) return;
    w->modified = true;
  }
  w->cursorCol = std::min(target, kMaxLineLength);
  while (w->cursorCol < kMaxLineLength && printed_column(line, w->cursorCol) < target)
    ++w->cursorCol;
}

void smart_tab() {
  EditWindow* w = CurrentWindow;
  const int c = w->cursorCol;
  const TextLine* above = nonblank_line(w->curLine, true);
  const TextLine* below = nonblank_line(w->curLine, false);
  int target = 0;
  if (above != nullptr) {
    target = propose(w, above, c);
    if (target <= c) {
      if (c <= line_length(w->curLine) || below == nullptr) return;
      target = propose(w, below, c);
    }
  } else {
    if (below != nullptr) target = propose(w, below, c);
    if (target <= c) target = next_stop(w, printed_column(w->curLine, c));
  }
  if (target > c) tab_to(target);
}
}  // namespace

int printed_column(const TextLine* line, int col) {
  int n = 0;
  for (int x = 1; x <= col; ++x)
    if (x > line->size || CharClass[line->text[x]] == kOrdinary) ++n;
  if (col <= line->size && CharClass[line->text[col]] != kOrdinary) ++n;
  return std::max(n, 1);
}

void Tab() {
  EditWindow* w = CurrentWindow;
  if (!w->fixedTabs) {
    smart_tab();
    return;
  }
  const int target = next_stop(w, printed_column(w->curLine, w->cursorCol));
  if (target != 0) tab_to(target);
}

void BackTab() {
  EditWindow* w = CurrentWindow;
  if (!w->fixedTabs) return;
  const int pc = printed_column(w->curLine, w->cursorCol);
  int target = 1;
  for (int stop : w->tabStops) {
    if (stop == 0 || stop >= pc) break;
    target = stop;
  }
  w->cursorCol = target;
}

void TabSize() {
  int size = Installed.tabSize;
  if (input_setting(size, msg::kTabSize, 1, 100) || AbortFlag) return;
  Installed.tabSize = size;
  EditWindow* w = FirstWindow;
  if (w == nullptr) return;
  do {
    window_set_tabs(w, size);
    w = w->next;
  } while (w != nullptr && w != FirstWindow);
}

}  // namespace editor
