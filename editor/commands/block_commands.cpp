// The block: setting its ends, showing and hiding it, and copying, moving
// and deleting it as a stream of text. Every change that could fail (a
// line over 999 characters, memory) is checked and its memory taken before
// any text moves, so a command either finishes or leaves the text as it
// was; only Copy keeps what it made when memory runs out part-way.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/text/block.h"
#include "editor/text/state.h"
#include "editor/text/undo_stack.h"

namespace editor {

namespace {

template <typename F>
void for_each_window(F f) {
  EditWindow* w = FirstWindow;
  if (w == nullptr) return;
  do {
    f(w);
    w = w->next;
  } while (w != nullptr && w != FirstWindow);
}

// Raises the memory reserve for the span of a block command.
class ReserveScope {
 public:
  explicit ReserveScope(int bytes) { MemoryReserve = bytes; }
  ~ReserveScope() { MemoryReserve = kNormalReserve; }
  ReserveScope(const ReserveScope&) = delete;
  ReserveScope& operator=(const ReserveScope&) = delete;
};

// Length of the text in cells from..to (inclusive) once cut out of its
// line: the column of its last non-blank cell counted from `from`.
int cells_length(const TextLine* line, int from, int to) {
  to = std::min<int>(to, line->size);
  while (to >= from && line->text[to] == ' ') --to;
  return to >= from ? to - from + 1 : 0;
}

// Lines made for a command that were never linked into a text.
void release_unlinked(std::vector<TextLine*>& lines) {
  for (TextLine* l : lines) {
    l->next = l->prev = nullptr;
    line_free(l);
  }
  lines.clear();
}

// Splits at pos into a line made beforehand; the block ends that stand on
// the split-off text follow it (a begin at the column, an end after it).
TextLine* split_keeping_ends(TextPos pos, TextLine* fresh) {
  line_split_into(pos, fresh);
  if (BlockBeginPos.line == pos.line && BlockBeginPos.col >= pos.col)
    BlockBeginPos = TextPos{fresh, BlockBeginPos.col - pos.col + 1};
  if (BlockEndPos.line == pos.line && BlockEndPos.col > pos.col)
    BlockEndPos = TextPos{fresh, BlockEndPos.col - pos.col + 1};
  return fresh;
}

// A line with room for `room` characters holding `n` bytes from `text`.
TextLine* line_with(const uint8_t* text, int n, int room) {
  TextLine* line = line_new(std::max(n, room));
  if (line != nullptr && n > 0) std::memcpy(line->text + 1, text, static_cast<size_t>(n));
  return line;
}

// Inserts n bytes at col of line, moving the text, markers at or after col
// and block ends after col right. False (reported, nothing changed) when
// the line would pass 999 characters or cannot grow.
bool insert_text(TextLine* line, int col, const uint8_t* bytes, int n) {
  const int length = line_length(line);
  const int result = std::max(length, col - 1) + n;
  if (result > kMaxLineLength) {
    show_error(msg::kLineTooLong);
    return false;
  }
  if (line->size < result && !line_reserve(line, result, true)) return false;
  if (length >= col)
    std::memmove(line->text + col + n, line->text + col, static_cast<size_t>(length - col + 1));
  std::memcpy(line->text + col, bytes, static_cast<size_t>(n));
  if (BlockBeginPos.line == line && BlockBeginPos.col > col) BlockBeginPos.col += n;
  if (BlockEndPos.line == line && BlockEndPos.col > col) BlockEndPos.col += n;
  for (TextPos& m : Markers)
    if (m.line == line && m.col >= col) m.col += n;
  return true;
}

// Windows whose top line or cursor lies in the block (ends included) or on
// its end line go to the block begin, so that none is left on a line that
// moves away or goes.
void windows_off_block() {
  const TextPos b = BlockBeginPos;
  const TextPos e = BlockEndPos;
  for_each_window([&](EditWindow* w) {
    // One walk over the block finds both lines: on a block of a million
    // lines each walk costs about as much as the move itself.
    bool topFound = false, curFound = false;
    for (const TextLine* l = b.line; l != nullptr && !(topFound && curFound); l = l->next) {
      topFound = topFound || l == w->topLine;
      curFound = curFound || l == w->curLine;
      if (l == e.line) break;
    }
    const bool topIn = w->topLine != b.line && topFound;
    // Ends included: on the begin line from its column on; the end line
    // goes in any case.
    const bool curIn =
        w->curLine == e.line || (curFound && !(w->curLine == b.line && w->cursorCol < b.col));
    if (topIn) w->topLine = b.line;
    if (curIn) {
      w->curLine = b.line;
      w->cursorCol = std::max(1, b.col);
    }
    if (topIn || curIn) window_refit_rows(w);
  });
}

// The block's text as separate line pieces: first and last are cut at the
// block's columns.
struct Piece {
  const TextLine* line;
  int from, to;  // cells, inclusive; to may lie past the line's size
};

int piece_length(const Piece& p) { return cells_length(p.line, p.from, p.to); }

// The one-line block's text, blank-padded to its width.
std::vector<uint8_t> one_line_text() {
  const TextLine* line = BlockBeginPos.line;
  const int width = BlockEndPos.col - BlockBeginPos.col;
  std::vector<uint8_t> out(static_cast<size_t>(width), ' ');
  for (int i = 0; i < width; ++i) {
    const int c = BlockBeginPos.col + i;
    if (c <= line->size) out[static_cast<size_t>(i)] = line->text[c];
  }
  return out;
}

void block_finish_shown() {
  block_clear_flags();
  BlockHidden = false;
  RedrawNeeded = true;
  FullRedrawLock = false;
}

// The same after a copy or move that left every other line's flag true:
// only the lines it cut or joined may carry one they no longer deserve.
// Idle work flags the block's lines again, so a cleared flag that was
// right costs nothing, while walking a text of millions of lines to clear
// them all would cost more than the command itself.
void block_finish_shown(std::initializer_list<TextLine*> touched) {
  for (TextLine* line : touched)
    if (line != nullptr) line->flags &= static_cast<uint16_t>(~kLineInBlock);
  BlockHidden = false;
  RedrawNeeded = true;
  FullRedrawLock = false;
}

// Links a chain of unlinked lines (first..last) after `line`.
void link_after(TextLine* line, TextLine* first, TextLine* last) {
  last->next = line->next;
  if (line->next != nullptr) line->next->prev = last;
  line->next = first;
  first->prev = line;
}

bool cursor_usable_for(bool endsInside) {
  const EditWindow* w = CurrentWindow;
  return !block_contains(w->curLine, w->cursorCol, endsInside);
}

void stream_copy() {
  EditWindow* w = CurrentWindow;
  TextLine* cl = w->curLine;
  const int cc = w->cursorCol;
  const bool oneLine = BlockBeginPos.line == BlockEndPos.line;
  if (oneLine) {
    // Into any line at once: the text is taken before the line changes.
    const std::vector<uint8_t> text = one_line_text();
    const int n = static_cast<int>(text.size());
    const bool sameLine = BlockBeginPos.line == cl;
    if (!insert_text(cl, cc, text.data(), n)) return;
    if (sameLine) {
      BlockBeginPos = TextPos{cl, cc};
      BlockEndPos = TextPos{cl, cc + n};
    }
    w->modified = true;
    block_finish_shown({cl});
    return;
  }
  // The copy is made from the block as it stands before anything moves,
  // so a target on the block's own lines copies the block's text.
  const TextPos b = BlockBeginPos;
  const TextPos e = BlockEndPos;
  const Piece firstPiece{b.line, b.col, kMaxLineLength};
  const Piece lastPiece{e.line, 1, e.col - 1};
  const int tailC = line_tail_length(TextPos{cl, cc});
  const int firstLen = piece_length(firstPiece);
  const int lastPadded = lastPiece.to - lastPiece.from + 1;
  const int lastLen = tailC > 0 ? lastPadded + tailC : piece_length(lastPiece);
  if (cc - 1 + firstLen > kMaxLineLength || lastLen > kMaxLineLength) {
    show_error(msg::kLineTooLong);
    return;
  }
  ReserveScope reserve(kCopyLoadReserve);
  // Copies take what their text needs, as loaded lines do: a copy of a
  // large block costs about what its text costs.
  ExactSizeMode = true;
  TextLine* madeFirst = nullptr;
  TextLine* madeLast = nullptr;
  bool complete = false;
  for (const TextLine* src = b.line; src != nullptr; src = src->next) {
    const bool last = src == e.line;
    const Piece p = src == b.line ? firstPiece : last ? lastPiece : Piece{src, 1, kMaxLineLength};
    const int n = piece_length(p);
    TextLine* l = line_with(p.line->text + p.from, n, last ? lastLen : n);
    if (l == nullptr) break;  // what was made so far is copied
    // A piece of a long line goes on in the next copy as in its source;
    // the last copy ends as the cursor line's rest does.
    if (!last) l->flags |= static_cast<uint16_t>(src->flags & kLineContinues);
    if (madeLast != nullptr) {
      madeLast->next = l;
      l->prev = madeLast;
    } else {
      madeFirst = l;
    }
    madeLast = l;
    if (last) {
      complete = true;
      break;
    }
  }
  ExactSizeMode = false;
  // A cut-short copy: the rest of the cursor line goes after the last line
  // made, which must have room for it.
  while (!complete && madeLast != nullptr) {
    TextLine* last = madeLast;
    const int n = line_length(last) + tailC;
    if (n <= kMaxLineLength && (last->size >= n || line_reserve(last, n, true))) break;
    madeLast = last->prev;
    if (madeLast != nullptr)
      madeLast->next = nullptr;
    else
      madeFirst = nullptr;
    last->prev = nullptr;
    line_free(last);
  }
  if (madeFirst == nullptr) return;
  TextLine* tail = line_new(tailC);
  if (tail == nullptr ||
      (cl->size < cc - 1 + firstLen && !line_reserve(cl, cc - 1 + firstLen, true))) {
    std::vector<TextLine*> made;
    if (tail != nullptr) made.push_back(tail);
    for (TextLine* l = madeFirst; l != nullptr;) {
      TextLine* next = l->next;
      made.push_back(l);
      l = next;
    }
    release_unlinked(made);
    return;
  }
  const int lastJoin = complete ? lastPadded : line_length(madeLast);
  split_keeping_ends(TextPos{cl, cc}, tail);
  link_after(cl, madeFirst, madeLast);
  line_join(madeLast, lastJoin);
  line_join(cl, cc - 1);
  w->curLine = cl;
  w->cursorCol = cc;
  w->modified = true;
  windows_refit_rows();
  block_finish_shown({cl});
}

// Where a position ends up when the block is cut out of its text.
TextPos after_extraction(TextPos p) {
  const TextPos b = BlockBeginPos;
  const TextPos e = BlockEndPos;
  if (p.line == e.line && p.col >= e.col) return TextPos{b.line, p.col - e.col + b.col};
  return p;
}

// The lines made and the room taken for cutting the block out: after it
// the block is the chain first..last, unlinked, and its begin line holds
// the text before and after it. Nothing is changed when it fails.
struct Extraction {
  TextLine* endTail = nullptr;  // the end line's text after the block
  TextLine* first = nullptr;    // the begin line's text from the block on
};

bool extraction_prepare(Extraction& x, int firstRoom) {
  const TextPos b = BlockBeginPos;
  const TextPos e = BlockEndPos;
  const int tailE = line_tail_length(e);
  const int joined = b.col - 1 + tailE;
  if (joined > kMaxLineLength) {
    show_error(msg::kLineTooLong);
    return false;
  }
  const int firstLen =
      b.line == e.line ? cells_length(b.line, b.col, e.col - 1) : line_tail_length(b);
  x.endTail = line_new(tailE);
  if (x.endTail == nullptr) return false;
  x.first = line_new(std::max(firstLen, firstRoom));
  if (x.first == nullptr || (b.line->size < joined && !line_reserve(b.line, joined, true))) {
    std::vector<TextLine*> made{x.endTail};
    if (x.first != nullptr) made.push_back(x.first);
    release_unlinked(made);
    return false;
  }
  return true;
}

// Cuts the block out; returns the last line of the chain (first is x.first).
TextLine* extraction_run(const Extraction& x) {
  const TextPos b = BlockBeginPos;
  const TextPos e = BlockEndPos;
  split_keeping_ends(e, x.endTail);
  split_keeping_ends(b, x.first);
  TextLine* last = x.endTail->prev;
  b.line->next = x.endTail;
  x.endTail->prev = b.line;
  x.first->prev = nullptr;
  last->next = nullptr;
  line_join(b.line, b.col - 1);
  return last;
}

void stream_move() {
  EditWindow* w = CurrentWindow;
  const TextPos b = BlockBeginPos;
  const TextPos e = BlockEndPos;
  const bool oneLine = b.line == e.line;
  TextLine* sourceLine = b.line;  // the head stays in the source text
  const TextPos c = after_extraction(TextPos{w->curLine, w->cursorCol});
  // What follows the target column once the block is out of its text.
  int tailC = 0;
  const int tailE = line_tail_length(e);
  if (w->curLine == e.line && w->cursorCol >= e.col) {
    tailC = line_tail_length(TextPos{e.line, w->cursorCol});
  } else if (w->curLine == b.line && w->cursorCol < b.col) {
    tailC =
        tailE > 0 ? b.col - w->cursorCol + tailE : cells_length(b.line, w->cursorCol, b.col - 1);
  } else {
    tailC = line_tail_length(c);
  }
  const int width = e.col - b.col;
  const int firstLen = oneLine ? cells_length(b.line, b.col, e.col - 1) : line_tail_length(b);
  const int lastPadded = oneLine ? width : e.col - 1;
  const int lastLen =
      tailC > 0 ? lastPadded + tailC : (oneLine ? firstLen : cells_length(e.line, 1, e.col - 1));
  const int headLen = c.col - 1 + (oneLine ? lastLen : firstLen);
  if (headLen > kMaxLineLength || lastLen > kMaxLineLength) {
    show_error(msg::kLineTooLong);
    return;
  }
  ReserveScope reserve(kMoveReserve);
  Extraction x;
  if (!extraction_prepare(x, oneLine ? lastLen : firstLen)) return;
  TextLine* tail = line_new(tailC);
  std::vector<TextLine*> made{x.endTail, x.first};
  if (tail == nullptr) {
    release_unlinked(made);
    return;
  }
  made.push_back(tail);
  // Room for the joins at the target; the lines keep their text.
  if ((c.line->size < headLen && !line_reserve(c.line, headLen, true)) ||
      (!oneLine && e.line->size < lastLen && !line_reserve(e.line, lastLen, true))) {
    release_unlinked(made);
    return;
  }
  windows_off_block();
  TextLine* last = extraction_run(x);
  TextLine* first = x.first;
  split_keeping_ends(c, tail);
  link_after(c.line, first, last);
  line_join(last, lastPadded);
  line_join(c.line, c.col - 1);
  BlockBeginPos = TextPos{c.line, c.col};
  BlockEndPos = oneLine ? TextPos{c.line, c.col + width} : TextPos{last, e.col};
  w->curLine = c.line;
  w->cursorCol = c.col;
  w->modified = true;
  // The text left one file for another: both are changed.
  file_mark_modified(sourceLine);
  windows_refit_rows();
  block_finish_shown({sourceLine, c.line, BlockEndPos.line});
}

void stream_delete() {
  const TextPos b = BlockBeginPos;
  const TextPos e = BlockEndPos;
  TextLine* fileLine = b.line;
  if (b.line == e.line) {
    TextLine* line = b.line;
    const int width = e.col - b.col;
    const int length = line_length(line);
    if (b.col <= line->size) {
      const int from = std::min<int>(e.col, line->size + 1);
      const int moved = std::max(0, length - from + 1);
      std::memmove(line->text + b.col, line->text + from, static_cast<size_t>(moved));
      const int blankFrom = b.col + moved;
      if (blankFrom <= line->size)
        std::memset(line->text + blankFrom, ' ', static_cast<size_t>(line->size - blankFrom + 1));
    }
    for (TextPos& m : Markers) {
      if (m.line != line) continue;
      if (m.col >= e.col)
        m.col -= width;
      else if (m.col >= b.col)
        m = TextPos{};
    }
    markers_refresh_flag(line);
    for_each_window([&](EditWindow* w) {
      if (w->curLine == line) w->cursorCol = b.col;
    });
  } else {
    ReserveScope reserve(kDeleteReserve);
    Extraction x;
    if (!extraction_prepare(x, 0)) return;
    EditWindow* cw = CurrentWindow;
    const TextPos cursor = after_extraction(TextPos{cw->curLine, cw->cursorCol});
    const bool cursorMoved =
        cw->curLine == e.line || block_contains(cw->curLine, cw->cursorCol, true);
    windows_off_block();
    TextLine* last = extraction_run(x);
    TextLine* line = x.first;
    while (line != nullptr) {
      TextLine* next = line == last ? nullptr : static_cast<TextLine*>(line->next);
      line->next = line->prev = nullptr;
      undo_push(line);
      line = next;
    }
    BlockBeginPos = b;
    windows_refit_rows();
    if (!cursorMoved) goto_position(cursor);
  }
  file_mark_modified(fileLine);
  BlockEndPos = TextPos{};
  block_clear_flags();
  BlockHidden = true;
  RedrawNeeded = true;
  FullRedrawLock = false;
}

}  // namespace

EditWindow* window_of_line(const TextLine* line) {
  if (line == nullptr) return nullptr;
  const TextLine* first = first_line_of(const_cast<TextLine*>(line));
  EditWindow* found = nullptr;
  for_each_window([&](EditWindow* w) {
    if (found == nullptr && w->topLine != nullptr && file_first_line(w) == first) found = w;
  });
  return found;
}

void file_mark_modified(const TextLine* line) {
  const TextLine* first = first_line_of(const_cast<TextLine*>(line));
  for_each_window([&](EditWindow* w) {
    if (w->topLine != nullptr && file_first_line(w) == first) w->modified = true;
  });
}

void block_reshow() { block_finish_shown(); }

void block_set_end(bool begin) {
  EditWindow* w = CurrentWindow;
  block_clear_flags();
  int col = w->cursorCol;
  if (!ColumnBlock) col = std::min(col, line_length(w->curLine) + 1);
  TextPos& end = begin ? BlockBeginPos : BlockEndPos;
  TextPos& other = begin ? BlockEndPos : BlockBeginPos;
  end = TextPos{w->curLine, col};
  RedrawNeeded = true;
  if (other.line == nullptr) {
    BlockHidden = true;
    return;
  }
  if (block_valid_pair(BlockBeginPos, BlockEndPos)) {
    BlockHidden = false;
  } else {
    other = TextPos{};
    BlockHidden = true;
  }
}

void BlockBegin() { block_set_end(true); }
void BlockEnd() { block_set_end(false); }
void GotoBlockBegin() { goto_position(BlockBeginPos); }
void GotoBlockEnd() { goto_position(BlockEndPos); }

void HideBlock() {
  if (BlockHidden) {
    block_show_if_valid();
  } else {
    BlockHidden = true;
    block_clear_flags();
  }
  RedrawNeeded = true;
}

void MarkWord() {
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  const int length = line_length(line);
  if (length == 0) return;
  int c = std::min(w->cursorCol, length);
  const uint8_t* t = line->text;
  if (is_word_char(t[c])) {
    while (c > 1 && is_word_char(t[c - 1])) --c;
  } else {
    while (c <= length && !is_word_char(t[c])) ++c;
    if (c > length) return;  // no word from here to the line's end
  }
  int end = c;
  while (end <= length && is_word_char(t[end])) ++end;
  block_clear_flags();
  BlockBeginPos = TextPos{line, c};
  BlockEndPos = TextPos{line, end};
  BlockHidden = false;
  RedrawNeeded = true;
}

void CopyBlock() {
  if (!block_usable()) return;
  if (ColumnBlock) {
    column_copy();
    return;
  }
  if (!cursor_usable_for(false)) return;
  stream_copy();
}

void MoveBlock() {
  if (!block_usable()) return;
  if (ColumnBlock) {
    column_move();
    return;
  }
  if (!cursor_usable_for(true)) return;
  stream_move();
}

void DeleteBlock() {
  if (!block_usable()) return;
  if (Zoomed && file_first_line(CurrentWindow) != first_line_of(BlockBeginPos.line)) return;
  if (ColumnBlock) {
    column_delete();
    return;
  }
  stream_delete();
}

void ToggleColumnBlock() {
  ColumnBlock = !ColumnBlock;
  block_clear_flags();
  RedrawNeeded = true;
}

}  // namespace editor
