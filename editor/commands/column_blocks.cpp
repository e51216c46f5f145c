// Column blocks: the same columns of a range of lines, copied, moved or
// deleted row by row. The rows are read before any is written, every
// target line is given its room and every line to append is made before
// the first character moves, so a command either finishes or changes
// nothing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/text/block.h"
#include "editor/text/state.h"

namespace editor {

namespace {

struct Rows {
  std::vector<TextLine*> lines;  // block lines, first to last
  std::vector<int> taken;        // characters of each row up to its text end
  std::vector<uint8_t> text;     // width cells a row, blank-padded
  int width = 0;
};

Rows read_rows() {
  Rows r;
  const int from = BlockBeginPos.col;
  r.width = BlockEndPos.col - BlockBeginPos.col;
  for (TextLine* l = BlockBeginPos.line; l != nullptr; l = l->next) {
    r.lines.push_back(l);
    if (l == BlockEndPos.line) break;
  }
  r.text.assign(r.lines.size() * static_cast<size_t>(std::max(r.width, 0)), ' ');
  r.taken.assign(r.lines.size(), 0);
  for (size_t i = 0; i < r.lines.size(); ++i) {
    const TextLine* l = r.lines[i];
    const int n = std::clamp(line_length(l) - from + 1, 0, r.width);
    r.taken[i] = n;
    if (n > 0)
      std::memcpy(r.text.data() + i * static_cast<size_t>(r.width), l->text + from,
                  static_cast<size_t>(n));
  }
  return r;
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
// down, with the lines to append counted.
struct Plan {
  std::vector<TextLine*> targets;  // existing target lines, in row order
  int appended = 0;                // rows beyond the file's end
  int shift = 0;                   // source row of target row i is i + shift
  bool overlaps = false;           // target rows are block rows
  bool backwards = false;
};

Plan plan_targets(const Rows& r) {
  Plan p;
  const EditWindow* w = CurrentWindow;
  const size_t rows = r.lines.size();
  TextLine* t = w->curLine;
  for (size_t i = 0; i < rows && t != nullptr; ++i, t = t->next) p.targets.push_back(t);
  p.appended = static_cast<int>(rows - p.targets.size());
  // Is the cursor line one of the block lines, or are block lines among
  // the targets?
  for (size_t i = 0; i < rows; ++i)
    if (r.lines[i] == w->curLine) {
      p.overlaps = true;
      p.shift = static_cast<int>(i);
      p.backwards = i > 0;
    }
  if (!p.overlaps)
    for (size_t i = 0; i < p.targets.size(); ++i)
      if (p.targets[i] == r.lines[0]) {
        p.overlaps = true;
        p.shift = -static_cast<int>(i);
      }
  return p;
}

// Checks every target row's length and makes the room and the lines to
// append. False (reported, text unchanged) when a row cannot be written.
bool prepare(const Rows& r, const Plan& p, bool move, int col, bool insert,
             std::vector<TextLine*>& fresh) {
  const int w = r.width;
  if (col - 1 + w > kMaxLineLength) {
    show_error(msg::kLineTooLong);
    return false;
  }
  std::vector<int> need(p.targets.size());
  for (size_t i = 0; i < p.targets.size(); ++i) {
    TextLine* line = p.targets[i];
    int length = line_length(line);
    const int src = static_cast<int>(i) + p.shift;
    // A block row is cut before it receives: it is shorter by then.
    if (move && p.overlaps && src >= 0 && src < static_cast<int>(r.lines.size()) &&
        r.lines[static_cast<size_t>(src)] == line)
      length = std::max(length - r.taken[static_cast<size_t>(src)], 0);
    const int result = insert ? std::max(length, col - 1) + w : std::max(length, col - 1 + w);
    if (result > kMaxLineLength) {
      show_error(msg::kLineTooLong);
      return false;
    }
    need[i] = std::max(result, line_length(line));
  }
  for (int i = 0; i < p.appended; ++i) {
    TextLine* l = line_new(col - 1 + w);
    if (l == nullptr) {
      for (TextLine* f : fresh) line_free(f);
      fresh.clear();
      return false;
    }
    fresh.push_back(l);
  }
  for (size_t i = 0; i < p.targets.size(); ++i) {
    TextLine* line = p.targets[i];
    if (line->size < need[i] && !line_reserve(line, need[i], true)) {
      for (TextLine* f : fresh) line_free(f);
      fresh.clear();
      return false;
    }
  }
  return true;
}

// Copy or Move of a column block to the cursor.
void column_transfer(bool move) {
  EditWindow* win = CurrentWindow;
  if (block_contains(win->curLine, win->cursorCol, false)) return;
  if (BlockEndPos.col - BlockBeginPos.col <= 0) return;
  prompt_working();
  const Rows r = read_rows();
  Plan p = plan_targets(r);
  const int col = win->cursorCol;
  std::vector<TextLine*> fresh;
  if (!prepare(r, p, move, col, win->insertMode, fresh)) return;
  // The lines to append go after the file's last line.
  if (!fresh.empty()) {
    TextLine* last = p.targets.back();
    for (TextLine* f : fresh) {
      f->prev = last;
      last->next = f;
      last = f;
      p.targets.push_back(f);
    }
    FullRedrawLock = false;
  }
  const int rows = static_cast<int>(r.lines.size());
  const int beginCol = BlockBeginPos.col;
  for (int k = 0; k < rows; ++k) {
    const int i = p.backwards ? rows - 1 - k : k;
    const size_t row = static_cast<size_t>(i);
    if (move) delete_cells(r.lines[row], beginCol, r.taken[row]);
    type_cells(p.targets[row], col, r.text.data() + row * static_cast<size_t>(r.width), r.width,
               win->insertMode);
  }
  win->modified = true;
  if (move) {
    file_mark_modified(r.lines[0]);
    BlockBeginPos = TextPos{p.targets.front(), col};
    BlockEndPos = TextPos{p.targets[static_cast<size_t>(rows - 1)], col + r.width};
  }
  win->curLine = p.targets.front();
  win->cursorCol = col;
  windows_refit_rows();
  // A copy leaves the block where it was and every flag true; a move
  // takes it off its old rows, which idle work flags again where it now
  // lies. Clearing the whole text instead cost more than the command.
  if (move)
    for (TextLine* l : r.lines) l->flags &= static_cast<uint16_t>(~kLineInBlock);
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
