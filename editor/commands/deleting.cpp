// Deleting: characters, words, the rest of a line and whole lines, with
// the joins that pull the next line up.
#include <cstring>

#include "editor/commands/editing.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"
#include "editor/text/undo_stack.h"

namespace editor {

namespace {

// Forgets the block: clears its line flags, empties both ends so that null-line checks see no
// block, and hides it.
void block_remove() {
  block_clear_flags();
  BlockBeginPos = BlockEndPos = TextPos{};
  BlockHidden = true;
}

// Joins the next line onto `line` with its text starting at col + 1.
bool join_next(TextLine* line, int col) {
  // A join leaves one line fewer, so every window's cursor row is recomputed before the redraw
  // lock is released.
  if (line->next == nullptr) return false;
  if (!line_join(line, col)) return false;
  windows_refit_rows();
  FullRedrawLock = false;
  return true;
}

// Windows form a ring through next; each is visited once, and the walk stops back at FirstWindow
// or at a null link.
template <typename F>
void for_each_window(F f) {
  EditWindow* w = FirstWindow;
  if (w == nullptr) return;
  do {
    f(w);
    w = w->next;
  } while (w != nullptr && w != FirstWindow);
}

}  // namespace

void delete_char_at_cursor(bool mayJoin) {
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  const int c = w->cursorCol;
  if (c > line->size) return;
  // A cursor past the last non-blank joins instead of deleting: on "abc" at column 4, c - 1 = 3
  // reaches the length 3, and the next line's text then starts at column 4.
  if (c - 1 >= line_length(line) && mayJoin) {
    if (line->next != nullptr) {
      w->modified = true;
      // The joined line is a new line for RestoreLine, or it would cut
      // the joined text off.
      if (join_next(line, c - 1)) DeleteWordJoined = true;
    }
    return;
  }
  w->modified = true;
  // Shifts the cells after c left by one and blanks the freed last cell, so size is unchanged.
  std::memmove(line->text + c, line->text + c + 1, static_cast<size_t>(line->size - c));
  line->text[line->size] = ' ';
  // Block ends right of the deleted cell follow their text; a block narrowed to nothing is
  // dropped.
  if (BlockBeginPos.line == line && BlockBeginPos.col > c) --BlockBeginPos.col;
  if (BlockEndPos.line == line && BlockEndPos.col > c) --BlockEndPos.col;
  if (BlockBeginPos.line != nullptr && BlockBeginPos == BlockEndPos) block_remove();
  for (TextPos& m : Markers)
    if (m.line == line && m.col >= c - 1 && m.col > 1) --m.col;
}

void DeleteChar() { delete_char_at_cursor(true); }

// At column 1 it joins this line onto the end of the line above; on the first line it does
// nothing.
void DeleteLeftChar() {
  EditWindow* w = CurrentWindow;
  if (w->cursorCol > 1) {
    --w->cursorCol;
    delete_char_at_cursor(false);
    return;
  }
  if (w->curLine->prev == nullptr) return;
  w->modified = true;
  line_up();
  line_end();
  join_next(w->curLine, line_length(w->curLine));
}

void DeleteWord() {
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  const int c = w->cursorCol;
  if (c > line_length(line)) {
    w->modified = true;
    join_next(line, c - 1);
    DeleteWordJoined = true;
    return;
  }
  const uint8_t* t = line->text;
  // Removes a run of one kind, either word characters or other non-blanks, then the blanks after
  // it; c stays fixed because each deletion pulls the next cell in.
  if (t[c] != ' ') {
    const bool word = is_word_char(t[c]);
    while (c <= line->size && t[c] != ' ' && is_word_char(t[c]) == word)
      delete_char_at_cursor(false);
  }
  while (c <= line_length(line) && t[c] == ' ') delete_char_at_cursor(false);
  FullRedrawLock = false;
}

void DeleteLineEnd() {
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  const int c = w->cursorCol;
  if (c > line->size) return;
  std::memset(line->text + c, ' ', static_cast<size_t>(line->size - c + 1));
  w->modified = true;
  // A block starting in the blanked part moves to the next line's column 1, or is dropped when it
  // also ended here or no line follows.
  if (BlockBeginPos.line == line && BlockBeginPos.col > c) {
    line->flags &= static_cast<uint16_t>(~kLineInBlock);
    if (BlockEndPos.line == line || line->next == nullptr) block_remove();
    else BlockBeginPos = TextPos{line->next, 1};
  }
  if (BlockEndPos.line == line && BlockEndPos.col > c) BlockEndPos.col = c;
  for (TextPos& m : Markers)
    if (m.line == line && m.col > c) m.col = c;
}

void DeleteLine() {
  EditWindow* w = CurrentWindow;
  TextLine* q = w->curLine;
  TextLine* prev = q->prev;
  TextLine* next = q->next;
  if (next == nullptr) {
    // The last line gives way to an empty one, so a file never runs out
    // of lines.
    TextLine* fresh = line_new(0);
    if (fresh == nullptr) return;
    w->modified = true;
    fresh->prev = prev;
    if (prev != nullptr) prev->next = fresh;
    for_each_window([&](EditWindow* o) {
      if (o->topLine == q) o->topLine = fresh;
      if (o->curLine == q) o->curLine = fresh;
    });
    next = fresh;
  } else {
    w->modified = true;
    const bool wasTop = w->topLine == q;
    const int row = w->cursorRow;
    line_unlink_fixup(q);
    // Here the line below takes the deleted one's place, even at the top.
    if (wasTop) w->topLine = next;
    w->curLine = next;
    w->cursorRow = row;
    if (prev != nullptr) prev->next = next;
    next->prev = prev;
  }
  // q keeps its old next link until it is cleared below, so this tells whether it was the last
  // line.
  const bool lastLine = q->next == nullptr;
  if (BlockBeginPos.line == q && BlockEndPos.line == q) {
    block_remove();
  } else {
    if (BlockBeginPos.line == q) {
      if (lastLine) block_remove();
      else BlockBeginPos = TextPos{next, 1};
    }
    if (BlockEndPos.line == q) {
      if (!lastLine) BlockEndPos = TextPos{next, 1};
      else if (prev != nullptr) BlockEndPos = TextPos{prev, line_length(prev) + 1};
      else block_remove();
    }
  }
  // An empty last line is freed, not kept for undo.
  const bool emptyLast = lastLine && line_length(q) == 0;
  q->next = q->prev = nullptr;
  if (emptyLast) line_free(q);
  else undo_push(q);
  w->cursorCol = 1;
  windows_refit_rows();
  FullRedrawLock = false;
}

void DeleteLineNoUndo() {
  // The limit is zero only while DeleteLine runs, and afterwards becomes the installed limit.
  UndoStackLimit = 0;
  DeleteLine();
  UndoStackLimit = Installed.undoLimit;
}

}  // namespace editor
