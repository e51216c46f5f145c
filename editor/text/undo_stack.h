// The stack of deleted lines that Undo brings back: the line records
// themselves, newest first, bounded by a limit.
#pragma once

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
// Releases every entry.
void undo_clear();
// Empties the stack without releasing: for a fresh arena (heap_init), in
// which the old entries no longer exist.
void undo_forget();

}  // namespace editor
