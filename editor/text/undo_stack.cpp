#include "editor/text/undo_stack.h"

#include <algorithm>
#include <cstring>

#include "editor/text/block.h"
#include "editor/text/state.h"

namespace editor {

void undo_push(TextLine* line) {
  if (line == nullptr) return;
  if (UndoStackLimit > 0) {
    while (UndoCount >= UndoStackLimit && UndoBottom != nullptr) {
      TextLine* oldest = UndoBottom;
      UndoBottom = oldest->prev;
      if (UndoBottom != nullptr) UndoBottom->next = nullptr;
      else UndoTop = nullptr;
      oldest->next = oldest->prev = nullptr;
      line_free(oldest);
      --UndoCount;
    }
    if (UndoBottom == nullptr) UndoCount = 0;
  }
  for (TextPos& m : Markers)
    if (m.line == line) m = TextPos{};
  line->flags &= static_cast<uint16_t>(~kLineMarker);
  // A line off the text is no place to go back to or restore a block end to.
  if (LastPosition.line == line) LastPosition = TextPos{};
  if (CommandStartPosition.line == line) CommandStartPosition = TextPos{};
  snapshot_forget_line(line);
  if (UndoStackLimit == 0) {
    line->next = line->prev = nullptr;
    line_free(line);
    return;
  }
  line->prev = nullptr;
  line->next = UndoTop;
  if (UndoTop != nullptr) UndoTop->prev = line;
  else UndoBottom = line;
  UndoTop = line;
  ++UndoCount;
}

TextLine* undo_pop() {
  TextLine* line = UndoTop;
  if (line == nullptr) return nullptr;
  UndoTop = line->next;
  if (UndoTop != nullptr) UndoTop->prev = nullptr;
  else UndoBottom = nullptr;
  --UndoCount;
  line->next = line->prev = nullptr;
  line->flags = kLineCreated;
  return line;
}

void snapshot_take(const TextLine* line, int col) {
  RestoreSnapshot& s = Snapshot;
  s.taken = true;
  s.length = std::min<int>(line->size, kMaxLineLength);
  s.flags = line->flags;
  std::memcpy(s.cells.data() + 1, static_cast<const uint8_t*>(line->text) + 1,
              static_cast<size_t>(s.length));
  s.col = col;
  s.beginLine = BlockBeginPos.line;
  s.endLine = BlockEndPos.line;
  s.beginCol = BlockBeginPos.line == line ? BlockBeginPos.col : 0;
  s.endCol = BlockEndPos.line == line ? BlockEndPos.col : 0;
}

void snapshot_forget_line(const TextLine* line) {
  if (Snapshot.beginLine == line) Snapshot.beginLine = nullptr;
  if (Snapshot.endLine == line) Snapshot.endLine = nullptr;
}

void undo_clear() {
  while (UndoTop != nullptr) {
    TextLine* line = UndoTop;
    UndoTop = line->next;
    line->next = line->prev = nullptr;
    line_free(line);
  }
  UndoBottom = nullptr;
  UndoCount = 0;
}

void undo_forget() {
  UndoTop = UndoBottom = nullptr;
  UndoCount = 0;
  Snapshot = RestoreSnapshot{};
}

}  // namespace editor
