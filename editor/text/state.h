// The editor's global single-instance state that several modules share:
// the requests changes to the text leave for the screen update. Each
// module's own state lives with its module.
#pragma once

#include <cstdint>

#include "editor/text/text_line.h"

namespace editor {

// Requests to the screen update: commands set them instead of drawing, and
// idle work fulfils them while no key waits.
inline bool RedrawNeeded = true;
inline bool CursorPlaceNeeded = true;
// One-line scrolls still owed to the screen: +1 / -1 per line.
inline int ScrollCount = 0;
// Clear while the line structure changed since the last complete redraw:
// drawing and counting then run to their end instead of giving way to keys.
inline bool FullRedrawLock = true;

// The last screen row: 25, or 43/50 in the taller text modes.
inline int LastRow = 25;

// Where the cursor was before the last jump (PreviousPosition); lines
// that go away take it with them.
inline TextPos LastPosition;
// Where the cursor stood when the running command began: it becomes
// LastPosition when the command moves the cursor. Kept here, not in the
// dispatcher, so that a line the command releases or deletes takes it
// with it instead of leaving it pointing at a line no text holds.
inline TextPos CommandStartPosition;

}  // namespace editor
