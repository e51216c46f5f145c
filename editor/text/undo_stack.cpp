#include "editor/text/undo_stack.h"

#include "editor/text/block.h"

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
}

}  // namespace editor
