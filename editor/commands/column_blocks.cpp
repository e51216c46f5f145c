// Column blocks: the same columns of a range of lines, copied, moved or
// deleted row by row. Every target line is checked and given its room and
// every line to append is made before the first character moves, so a
// command either finishes or changes nothing; each row is then read just
// before it is written, in an order that writes no block row before it has
// been read.
#include <algorithm>
#include <cstring>

#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/text/block.h"
#include "editor/text/state.h"

namespace editor {

namespace {

// Characters of a block row up to its text end.
int row_taken(const TextLine* line, int from, int width) {
  return std::clamp(line_length(line) - from + 1, 0, width);
}

// Reads a block row into width cells, blank-padded.
void row_read(const TextLine* line, int from, int width, uint8_t* cells) {
  const int n = row_taken(line, from, width);
  if (n > 0) std::memcpy(cells, line->text + from, static_cast<size_t>(n));
  std::memset(cells + n, ' ', static_cast<size_t>(width - n));
}

// Deletes n cells at col, as that many DeleteChar presses would: the text
// after them moves left and positions on the line follow.
void delete_cells(TextLine* line, int col, int n) {
  if (n <= 0 || col > line->size) return;
  n = std::min(n, line->size - col + 1);
  std::memmove(line->text + col, line->text + col + n,
               static_cast<size_t>(line->size - col + 1 - n));
  std::memset(line->text + line->size - n + 1, ' ', static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    if (BlockBeginPos.line == line && BlockBeginPos.col > col) --BlockBeginPos.col;
    if (BlockEndPos.line == line && BlockEndPos.col > col) --BlockEndPos.col;
    for (TextPos& m : Markers)
      if (m.line == line && m.col >= col - 1 && m.col > 1) --m.col;
  }
}

// Types the cells at col as insert_char would in the window's mode, into a
// line that already has the room.
void type_cells(TextLine* line, int col, const uint8_t* cells, int n, bool insert) {
  if (insert) {
    const int length = line_length(line);
    if (length >= col)
      std::memmove(line->text + col + n, line->text + col, static_cast<size_t>(length - col + 1));
    if (BlockBeginPos.line == line && BlockBeginPos.col > col) BlockBeginPos.col += n;
    if (BlockEndPos.line == line && BlockEndPos.col > col) BlockEndPos.col += n;
    for (TextPos& m : Markers)
      if (m.line == line && m.col >= col) m.col += n;
  }
  std::memcpy(line->text + col, cells, static_cast<size_t>(n));
}

// Where row i of the block lands: the target lines from the cursor line
// down, with the lines to append counted. Nothing is kept per row: a file
// of millions of lines would pay for it in memory the command then keeps,
// so the lines are walked again for each pass instead.
struct Plan {
  TextLine* first = nullptr;  // the block's first and last lines
  TextLine* last = nullptr;
  int rows = 0;
  int from = 0;                  // the block's first column
  int width = 0;                 // its columns
  TextLine* target = nullptr;    // the cursor line: row 0's target
  TextLine* fileLast = nullptr;  // the last existing target, the file's last
                                 // line when there are lines to append
  int existing = 0;              // target rows on existing lines
  int shift = 0;                 // source row of target row i is i + shift
  bool overlaps = false;         // target rows are block rows
  bool backwards = false;
};

Plan plan_targets() {
  Plan p;
  p.first = BlockBeginPos.line;
  p.from = BlockBeginPos.col;
  p.width = BlockEndPos.col - BlockBeginPos.col;
  p.target = CurrentWindow->curLine;
  // Is the cursor line one of the block lines, or are block lines among
  // the targets?
  for (TextLine* l = p.first; l != nullptr; l = l->next) {
    if (l == p.target) {
      p.overlaps = true;
      p.shift = p.rows;
      p.backwards = p.rows > 0;
    }
    p.last = l;
    ++p.rows;
    if (l == BlockEndPos.line) break;
  }
  for (TextLine* t = p.target; t != nullptr && p.existing < p.rows; t = t->next) {
    if (!p.overlaps && t == p.first) {
      p.overlaps = true;
      p.shift = -p.existing;
    }
    p.fileLast = t;
    ++p.existing;
  }
  return p;
}

// The cells target row i needs, or -1 when its result would pass column
// 999. A block row is cut before it receives: it is shorter by then.
int target_need(const Plan& p, const TextLine* line, int i, bool move, int col, bool insert) {
  int length = line_length(line);
  const int src = i + p.shift;
  if (move && p.overlaps && src >= 0 && src < p.rows)
    length = std::max(length - row_taken(line, p.from, p.width), 0);
  const int result =
      insert ? std::max(length, col - 1) + p.width : std::max(length, col - 1 + p.width);
  if (result > kMaxLineLength) return -1;
  return std::max(result, line_length(line));
}

void free_chain(TextLine* chain) {
  while (chain != nullptr) {
    TextLine* next = chain->next;
    chain->next = nullptr;
    line_free(chain);
    chain = next;
  }
}

// Checks every target row's length and makes the room and the lines to
// append, chained through their links (unlinked from the file). False
// (reported, text unchanged) when a row cannot be written.
bool prepare(const Plan& p, bool move, int col, bool insert, TextLine*& fresh) {
  fresh = nullptr;
  if (col - 1 + p.width > kMaxLineLength) {
    show_error(msg::kLineTooLong);
    return false;
  }
  int i = 0;
  for (TextLine* t = p.target; i < p.existing; t = t->next, ++i)
    if (target_need(p, t, i, move, col, insert) < 0) {
      show_error(msg::kLineTooLong);
      return false;
    }
  TextLine* tail = nullptr;
  for (int k = p.existing; k < p.rows; ++k) {
    TextLine* l = line_new(col - 1 + p.width);
    if (l == nullptr) {
      free_chain(fresh);
      fresh = nullptr;
      return false;
    }
    if (tail == nullptr)
      fresh = l;
    else
      tail->next = l;
    l->prev = tail;
    tail = l;
  }
  i = 0;
  for (TextLine* t = p.target; i < p.existing; t = t->next, ++i) {
    const int need = target_need(p, t, i, move, col, insert);
    if (t->size < need && !line_reserve(t, need, true)) {
      free_chain(fresh);
      fresh = nullptr;
      return false;
    }
  }
  return true;
}

// Copy or Move of a column block to the cursor. Each row is read just
// before it is written: the order (backwards when the targets lie below on
// the block's own lines) writes no block row before it has been read.
void column_transfer(bool move) {
  EditWindow* win = CurrentWindow;
  if (block_contains(win->curLine, win->cursorCol, false)) return;
  if (BlockEndPos.col - BlockBeginPos.col <= 0) return;
  prompt_working();
  const Plan p = plan_targets();
  const int col = win->cursorCol;
  TextLine* fresh = nullptr;
  if (!prepare(p, move, col, win->insertMode, fresh)) return;
  // The lines to append go after the file's last line.
  TextLine* lastTarget = p.fileLast;
  if (fresh != nullptr) {
    fresh->prev = p.fileLast;
    p.fileLast->next = fresh;
    while (lastTarget->next != nullptr) lastTarget = lastTarget->next;
    FullRedrawLock = false;
  }
  uint8_t cells[kMaxLineLength + 1];
  TextLine* s = p.backwards ? p.last : p.first;
  TextLine* t = p.backwards ? lastTarget : p.target;
  for (int k = 0; k < p.rows; ++k) {
    row_read(s, p.from, p.width, cells);
    if (move) delete_cells(s, p.from, row_taken(s, p.from, p.width));
    type_cells(t, col, cells, p.width, win->insertMode);
    s = p.backwards ? s->prev : s->next;
    t = p.backwards ? t->prev : t->next;
  }
  win->modified = true;
  if (move) {
    file_mark_modified(p.first);
    BlockBeginPos = TextPos{p.target, col};
    BlockEndPos = TextPos{lastTarget, col + p.width};
  }
  win->curLine = p.target;
  win->cursorCol = col;
  windows_refit_rows();
  // A copy leaves the block where it was and every flag true; a move
  // takes it off its old rows, which idle work flags again where it now
  // lies. Clearing the whole text instead cost more than the command.
  if (move) {
    TextLine* l = p.first;
    for (int k = 0; k < p.rows; ++k, l = l->next) l->flags &= static_cast<uint16_t>(~kLineInBlock);
  }
  BlockHidden = !block_valid_pair(BlockBeginPos, BlockEndPos);
  RedrawNeeded = true;
}

}  // namespace

void column_copy() { column_transfer(false); }
void column_move() { column_transfer(true); }

void column_delete() {
  const int from = BlockBeginPos.col;
  const int width = BlockEndPos.col - BlockBeginPos.col;
  TextLine* first = BlockBeginPos.line;
  if (width > 0) {
    for (TextLine* l = first; l != nullptr; l = l->next) {
      const int n = std::clamp(line_length(l) - from + 1, 0, width);
      delete_cells(l, from, n);
      if (l == BlockEndPos.line) break;
    }
  }
  file_mark_modified(first);
  BlockEndPos = TextPos{};
  block_clear_flags();
  BlockHidden = true;
  RedrawNeeded = true;
}

}  // namespace editor
