// The stack of deleted lines that Undo brings back: the line records
// themselves, newest first, bounded by a limit. A line changed in place
// (by Replace) has its earlier text on the same stack as a copy that
// names the line; Undo puts such a text back into its line instead of
// adding one, and adds it as a line only when that line has left the
// text meanwhile, so nothing kept is ever lost.
#pragma once

#include <array>
#include <cstdint>

#include "editor/text/text_line.h"

namespace editor {

inline TextLine* UndoTop = nullptr;     // newest; `next` leads to older
inline TextLine* UndoBottom = nullptr;  // oldest; `prev` leads to newer
inline int UndoCount = 0;
// 0 switches Undo off: deleted lines are released at once.
inline int UndoStackLimit = 20;

// Keeps an unlinked line for Undo, dropping the oldest entries beyond the
// limit.
void undo_push(TextLine* line);
// Keeps `copy` (an unlinked line made by line_copy) as the text `target`
// had before a change at column col; under the same limit as deleted
// lines, and released at once when Undo is off.
void undo_push_copy(TextLine* copy, TextLine* target, int col);

struct UndoEntry {
  TextLine* line = nullptr;    // unlinked, its flags back to a new line's
  TextLine* target = nullptr;  // for a copy: the line it restores, if still there
  int col = 0;                 // for a copy: where the change began
};
// Whether the newest entry is a copy rather than a deleted line.
bool undo_top_is_copy();
// The line a copy on top of the stack restores; null when the top is a
// deleted line or the copy's line has been released.
TextLine* undo_top_target();
// Takes the newest entry off the stack (line null when empty).
UndoEntry undo_pop_entry();
// The same, for callers that want only the line.
TextLine* undo_pop();
// A line with kLineUndoTarget is released: copies stop naming it.
void undo_forget_target(const TextLine* line);
// Releases every entry.
void undo_clear();
// Empties the stack without releasing: for a fresh arena (heap_init), in
// which the old entries no longer exist.
void undo_forget();

// RestoreLine's snapshot of the line the cursor last arrived on: its cells
// and flags, the cursor column, and where the block ends were.
struct RestoreSnapshot {
  bool taken = false;
  int length = 0;  // the saved line's size
  uint16_t flags = 0;
  int col = 1;
  TextLine* beginLine = nullptr;
  TextLine* endLine = nullptr;
  int beginCol = 0;  // 0 when the begin was not on the saved line
  int endCol = 0;
  std::array<uint8_t, kMaxLineLength + 1> cells{};
};
inline RestoreSnapshot Snapshot;

// Takes the snapshot of `line` with the cursor at `col`.
void snapshot_take(const TextLine* line, int col);
// A line is released: the snapshot stops naming it.
void snapshot_forget_line(const TextLine* line);

}  // namespace editor
