// Undo brings deleted lines back from the stack; RestoreLine puts the
// cursor line back as it was when the cursor arrived on it.
#include <algorithm>
#include <cstring>

#include "editor/commands/blocks.h"
#include "editor/commands/editing.h"
#include "editor/commands/install_areas.h"
#include "editor/display/input.h"
#include "editor/display/message.h"
#include "editor/display/message_numbers.h"
#include "editor/display/screen.h"
#include "editor/text/block.h"
#include "editor/text/defaults.h"
#include "editor/text/state.h"
#include "editor/text/undo_stack.h"

namespace editor {

namespace {

// Whether a recorded line still stands in a text some window shows (not
// on the undo stack, not released).
bool line_in_open_text(const TextLine* line) {
  if (line == nullptr) return false;
  return window_of_line(line) != nullptr;
}

// A deleted line (or a kept text whose line has gone) comes back above
// the cursor, or into the file's only line when that line is empty.
bool undo_bring_back() {
  EditWindow* w = CurrentWindow;
  TextLine* cur = w->curLine;
  const bool emptyFile =
      w->topLine->prev == nullptr && w->topLine->next == nullptr && line_length(cur) == 0;
  if (emptyFile) {
    // The file's only line takes the text; the grow comes first so that a
    // failure leaves the entry on the stack.
    const int n = line_length(UndoTop);
    if (cur->size < n && !line_reserve(cur, n, true)) return false;
    TextLine* taken = undo_pop();
    std::memcpy(cur->text + 1, taken->text + 1, static_cast<size_t>(n));
    line_free(taken);
  } else {
    TextLine* taken = undo_pop();
    taken->prev = cur->prev;
    taken->next = cur;
    if (cur->prev != nullptr) cur->prev->next = taken;
    cur->prev = taken;
    if (w->topLine == cur) w->topLine = taken;
    w->curLine = taken;
  }
  w->modified = true;
  return true;
}

// Puts a kept earlier text back into its line, which is still in a text:
// the buffers trade places, so nothing is copied and nothing can fail.
void undo_into_line() {
  const UndoEntry e = undo_pop_entry();
  TextLine* line = e.target;
  TextLine* copy = e.line;
  uint8_t* text = line->text;
  const int16_t size = line->size;
  line->text = copy->text;
  line->size = copy->size;
  copy->text = text;
  copy->size = size;
  line_free(copy);
  file_mark_modified(line);
  goto_position(TextPos{line, e.col});
}

// One step of Undo; false when there was nothing to do or it failed.
bool undo_one() {
  if (UndoStackLimit <= 0 || UndoTop == nullptr) return false;
  // A copy's line is still in a text: were it on the stack, it would sit
  // above the copy, and a released one no longer counts as its target.
  if (undo_top_target() != nullptr) {
    undo_into_line();
  } else if (!undo_bring_back()) {
    return false;
  }
  windows_refit_rows();
  FullRedrawLock = false;
  RedrawNeeded = true;
  return true;
}

}  // namespace

void Undo() { undo_one(); }

void UndoAll() {
  while (undo_one()) {
  }
}

void ClearUndo() {
  if (UndoStackLimit > 0 && UndoTop != nullptr) undo_clear();
}

void UndoLimit() {
  int limit = UndoStackLimit;
  if (input_setting(limit, msg::kUndoLimit, 0, 32767) || AbortFlag) return;
  UndoStackLimit = limit;
  Installed.undoLimit = limit;
  main_area_set_word(main_area::kUndoLimit, static_cast<uint16_t>(limit));
}

void restore_save() {
  const EditWindow* w = CurrentWindow;
  if (w == nullptr || w->curLine == nullptr) return;
  snapshot_take(w->curLine, w->cursorCol);
}

void RestoreLine() {
  const RestoreSnapshot& s = Snapshot;
  if (!s.taken) return;
  EditWindow* w = CurrentWindow;
  TextLine* line = w->curLine;
  if (line->size < s.length && !line_reserve(line, s.length, true)) return;
  // Block ends go back only to lines that are still in an open text.
  bool flagsStale = false;
  if (BlockBeginPos.line == line && s.beginCol != 0) BlockBeginPos.col = s.beginCol;
  if (BlockBeginPos.line != s.beginLine && line_in_open_text(s.beginLine)) {
    BlockBeginPos.line = s.beginLine;
    flagsStale = true;
  }
  if (BlockEndPos.line == line && s.endCol != 0) BlockEndPos.col = s.endCol;
  if (BlockEndPos.line != s.endLine && line_in_open_text(s.endLine)) {
    BlockEndPos.line = s.endLine;
    flagsStale = true;
  }
  if (flagsStale) {
    block_clear_flags();
    if (!block_valid_pair(BlockBeginPos, BlockEndPos)) BlockHidden = true;
  }
  if ((line->flags & kLineMarker) && !(s.flags & kLineMarker))
    for (TextPos& m : Markers)
      if (m.line == line) m = TextPos{};
  // Whether copies on the undo stack name this line is not the snapshot's
  // to say.
  line->flags =
      static_cast<uint16_t>((s.flags & ~kLineUndoTarget) | (line->flags & kLineUndoTarget));
  std::memcpy(line->text + 1, s.cells.data() + 1, static_cast<size_t>(s.length));
  if (line->size > s.length)
    std::memset(line->text + s.length + 1, ' ', static_cast<size_t>(line->size - s.length));
  // The flag follows the markers that are really on the line now.
  if (markers_on_line(line) && !MarkersHidden)
    line->flags |= kLineMarker;
  else
    line->flags &= static_cast<uint16_t>(~kLineMarker);
  if (flagsStale || BlockHidden) line->flags &= static_cast<uint16_t>(~kLineInBlock);
  w->cursorCol = std::clamp(s.col, 1, kMaxLineLength);
  w->hScroll = 1;
  fit_hscroll(w);
  w->modified = true;
  RedrawNeeded = true;
}

}  // namespace editor
