#include "editor/text/undo_stack.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "editor/text/block.h"
#include "editor/text/state.h"

namespace editor {

namespace {

// The copies on the stack, oldest first, in the stack's own order: the
// record has no room for the line a copy restores, and only copies need it.
struct CopyEntry {
  TextLine* copy;
  TextLine* target;  // null once the line was released
  int col;
};
std::deque<CopyEntry> copies;
// How many copies name each line, so that the line's flag goes when the
// last of them leaves the stack.
std::unordered_map<const TextLine*, int> targetRefs;

void target_unref(TextLine* target) {
  if (target == nullptr) return;
  const auto it = targetRefs.find(target);
  if (it == targetRefs.end()) return;
  if (--it->second == 0) {
    targetRefs.erase(it);
    target->flags &= static_cast<uint16_t>(~kLineUndoTarget);
  }
}

// The oldest entries go while the stack is at its limit.
void make_room() {
  if (UndoStackLimit <= 0) return;
  while (UndoCount >= UndoStackLimit && UndoBottom != nullptr) {
    TextLine* oldest = UndoBottom;
    UndoBottom = oldest->prev;
    if (UndoBottom != nullptr)
      UndoBottom->next = nullptr;
    else
      UndoTop = nullptr;
    oldest->next = oldest->prev = nullptr;
    if ((oldest->flags & kLineUndoCopy) && !copies.empty()) {
      target_unref(copies.front().target);
      copies.pop_front();
    }
    line_free(oldest);
    --UndoCount;
  }
  if (UndoBottom == nullptr) UndoCount = 0;
}

void link_on_top(TextLine* line) {
  line->prev = nullptr;
  line->next = UndoTop;
  if (UndoTop != nullptr)
    UndoTop->prev = line;
  else
    UndoBottom = line;
  UndoTop = line;
  ++UndoCount;
}

}  // namespace

void undo_push(TextLine* line) {
  if (line == nullptr) return;
  make_room();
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
  link_on_top(line);
}

void undo_push_copy(TextLine* copy, TextLine* target, int col) {
  if (copy == nullptr) return;
  if (UndoStackLimit <= 0 || target == nullptr) {
    line_free(copy);
    return;
  }
  make_room();
  copy->flags = kLineCreated | kLineUndoCopy;
  copies.push_back(CopyEntry{copy, target, col});
  ++targetRefs[target];
  target->flags |= kLineUndoTarget;
  link_on_top(copy);
}

bool undo_top_is_copy() { return UndoTop != nullptr && (UndoTop->flags & kLineUndoCopy); }

TextLine* undo_top_target() {
  return undo_top_is_copy() && !copies.empty() ? copies.back().target : nullptr;
}

UndoEntry undo_pop_entry() {
  UndoEntry entry;
  TextLine* line = UndoTop;
  if (line == nullptr) return entry;
  UndoTop = line->next;
  if (UndoTop != nullptr)
    UndoTop->prev = nullptr;
  else
    UndoBottom = nullptr;
  --UndoCount;
  if ((line->flags & kLineUndoCopy) && !copies.empty()) {
    entry.target = copies.back().target;
    entry.col = copies.back().col;
    target_unref(entry.target);
    copies.pop_back();
  }
  line->next = line->prev = nullptr;
  // A deleted line that copies still name keeps saying so.
  line->flags = static_cast<uint16_t>(kLineCreated | (line->flags & kLineUndoTarget));
  entry.line = line;
  return entry;
}

TextLine* undo_pop() { return undo_pop_entry().line; }

void undo_forget_target(const TextLine* line) {
  if (targetRefs.erase(line) == 0) return;
  for (CopyEntry& e : copies)
    if (e.target == line) e.target = nullptr;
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
  for (const CopyEntry& e : copies) target_unref(e.target);
  copies.clear();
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
  copies.clear();
  targetRefs.clear();
  UndoTop = UndoBottom = nullptr;
  UndoCount = 0;
  Snapshot = RestoreSnapshot{};
}

}  // namespace editor
