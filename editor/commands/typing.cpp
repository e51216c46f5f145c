// Typing, Literal and Enter: text coming in at the cursor.
#include <algorithm>
#include <cstring>

#include "editor/commands/editing.h"
#include "editor/display/keyboard.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/prompt.h"
#include "editor/display/screen.h"
#include "editor/text/block.h"
#include "editor/text/state.h"

namespace editor {

namespace {
// insert_char does nothing at all once the cursor is past this column.
constexpr int kLastTypingColumn = 998;
constexpr char kLiteralKey[] = "\x10";

// Enter in the middle of a line: the rest of the line becomes a new line
// under it, indented like it when autoindent is on. False when it failed.
bool split_at_cursor() {
  EditWindow* w = CurrentWindow;
  TextLine* old = w->curLine;
  const int c = w->cursorCol;
  TextLine* fresh = line_split(TextPos{old, c});
  if (fresh == nullptr) return false;
  w->curLine = fresh;
  ++w->lineNo;
  ++w->cursorRow;
  w->cursorCol = 1;
  // k counts the indent blanks put in front of the new line, so block columns moved onto it shift
  // by that much.
  int k = 0;
  if (w->autoIndent) {
    const int i = first_nonblank(old);
    if (i > 1 && line_insert_blanks(fresh, 1, i - 1)) {
      k = i - 1;
      w->cursorCol = i;
    }
  }
  if ((old->flags & kLineInBlock) && !BlockHidden) fresh->flags |= kLineInBlock;
  // Example: split at c = 10 with k = 3, a begin at column 15 lands at 15 - (10 - 3 - 1) = 9 on
  // the new line.
  if (BlockBeginPos.line == old && BlockBeginPos.col >= c) {
    BlockBeginPos = TextPos{fresh, BlockBeginPos.col - (c - k - 1)};
    // The block now starts on the new line, so the old line is no longer in it.
    old->flags &= static_cast<uint16_t>(~kLineInBlock);
  }
  if (BlockEndPos.line == old) {
    // An end at or left of the split stays on the old line, which leaves the new line outside the
    // block.
    if (BlockEndPos.col > c) BlockEndPos = TextPos{fresh, BlockEndPos.col - (c - k - 1)};
    else fresh->flags &= static_cast<uint16_t>(~kLineInBlock);
  }
  w->modified = true;
  window_fit_cursor(w);
  windows_refit_rows();
  return true;
}
}  // namespace

void insert_char(uint8_t ch, bool show) {
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  const int c = w->cursorCol;
  if (c > kLastTypingColumn) return;
  if (w->insertMode) {
    // Example: a line of length 5 typed into at c = 3 gives end 6; at c = 9 the gap is filled, so
    // end is 9.
    const int end = std::max(line_length(line) + 1, c);  // last text cell after the shift
    if (end > kMaxLineLength) {
      show_error(msg::kLineTooLong);
      return;
    }
    if (line->size < end + 2 && !line_reserve(line, std::min(end + 1, kMaxLineLength), true))
      return;
    // Cells from c onward move one place right to make room for the new byte.
    if (c < line->size)
      std::memmove(line->text + c + 1, line->text + c, static_cast<size_t>(line->size - c));
    // Block ends move only when right of the cursor, while markers at the cursor column move too.
    if (BlockBeginPos.line == line && BlockBeginPos.col > c) ++BlockBeginPos.col;
    if (BlockEndPos.line == line && BlockEndPos.col > c) ++BlockEndPos.col;
    for (TextPos& m : Markers)
      if (m.line == line && m.col >= c) ++m.col;
  } else if (line->size <= c + 1 && !line_reserve(line, c + 1, true)) {
    return;
  }
  line->text[c] = ch;
  ++w->cursorCol;
  w->modified = true;
  // Drawing is skipped while played-back keys are still waiting.
  if (show && key_playback_pending() == 0) {
    fit_hscroll(w);
    place_cursor();
    draw_text_row(w, w->textTop + w->cursorRow - 1, line);
    draw_status(w);
    RedrawNeeded = true;
  }
}

void Literal() {
  prompt_show_pending_keys(kLiteralKey);
  // The flag is off while the key is read and is put back before the byte is inserted.
  const bool abortable = AbortableOperation;
  AbortableOperation = false;
  const uint8_t key = key_read();
  AbortableOperation = abortable;
  insert_char(key, true);
}

void NewLine() {
  EditWindow* w = CurrentWindow;
  // Overwrite mode splits only on the last line; elsewhere Enter just moves to the start of the
  // next line.
  if (w->insertMode || w->curLine->next == nullptr) {
    split_at_cursor();
  } else {
    line_down();
    w->cursorCol = 1;
  }
  w->hScroll = 1;
}

void InsertLine() {
  EditWindow* w = CurrentWindow;
  // The saved copy lets the cursor and view go back to where they were, so the new line is left
  // below the cursor.
  const EditWindow before = *w;
  if (!split_at_cursor()) return;
  w->curLine = before.curLine;
  w->topLine = before.topLine;
  w->cursorRow = before.cursorRow;
  w->cursorCol = before.cursorCol;
  w->lineNo = before.lineNo;
  windows_refit_rows();
}

}  // namespace editor
