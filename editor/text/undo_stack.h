// The stack of deleted lines that Undo brings back: the line records
// themselves, newest first, bounded by a limit.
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
// Takes the newest entry off the stack (null when empty), unlinked, its
// flags back to a new line's.
TextLine* undo_pop();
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
