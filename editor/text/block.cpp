#include "editor/text/block.h"

#include "editor/text/state.h"
#include "editor/text/text_failure.h"
#include "editor/text/window.h"

namespace editor {

bool markers_on_line(const TextLine* line) {
  for (const TextPos& m : Markers)
    if (m.line == line) return true;
  return false;
}

void markers_refresh_flag(TextLine* line) {
  if (!markers_on_line(line)) line->flags &= static_cast<uint16_t>(~kLineMarker);
}

bool block_usable() {
  // Edits elsewhere can leave the end before the begin; such a block is
  // none, or a command would walk from its begin past its file's end.
  return !BlockHidden && block_valid_pair(BlockBeginPos, BlockEndPos);
}

bool block_contains(const TextLine* line, int col, bool inclusive) {
  if (BlockBeginPos.line == nullptr || BlockEndPos.line == nullptr) return false;
  bool inRange = false;
  for (const TextLine* l = BlockBeginPos.line; l != nullptr; l = l->next) {
    if (l == line) {
      inRange = true;
      break;
    }
    if (l == BlockEndPos.line) break;
  }
  if (!inRange) return false;
  const bool checkBegin = ColumnBlock || line == BlockBeginPos.line;
  const bool checkEnd = ColumnBlock || line == BlockEndPos.line;
  if (checkBegin && (inclusive ? col < BlockBeginPos.col : col <= BlockBeginPos.col)) return false;
  if (checkEnd && (inclusive ? col > BlockEndPos.col : col >= BlockEndPos.col)) return false;
  return true;
}

bool block_valid_pair(TextPos begin, TextPos end) {
  if (begin.line == nullptr || end.line == nullptr) return false;
  if (begin.line == end.line) return begin.col < end.col;
  for (const TextLine* l = begin.line->next; l != nullptr; l = l->next)
    if (l == end.line) return true;
  return false;
}

void block_show_if_valid() {
  if (block_valid_pair(BlockBeginPos, BlockEndPos)) BlockHidden = false;
}

void block_clear_flags() {
  EditWindow* w = FirstWindow;
  if (w == nullptr) return;
  do {
    for (TextLine* line = file_first_line(w); line != nullptr; line = line->next)
      line->flags &= static_cast<uint16_t>(~kLineInBlock);
    w = w->next;
  } while (w != FirstWindow);
}

constexpr int kFlagLinesPerKeyLook = 4096;

bool block_flag_lines() {
  if (BlockHidden || BlockBeginPos.line == nullptr || BlockEndPos.line == nullptr) return true;
  int lines = 0;
  for (TextLine* line = BlockBeginPos.line; line != nullptr; line = line->next) {
    if (!(line->flags & kLineInBlock)) {
      line->flags |= kLineInBlock;
      RedrawNeeded = true;
    }
    if (line == BlockEndPos.line) return true;
    // A look at the keyboard costs a screen comparison and a system call,
    // hundreds of times a flag: looking every few lines made flagging a
    // block of a million lines take a second before it showed.
    if (++lines % kFlagLinesPerKeyLook == 0 && FullRedrawLock && text_key_waiting()) return false;
  }
  // An edit left the end before the begin (an emptied block split apart):
  // no line is in it, rather than every line to the file's end.
  block_clear_flags();
  RedrawNeeded = true;
  return true;
}

void marks_reset() {
  BlockBeginPos = BlockEndPos = TextPos{};
  BlockHidden = true;
  ColumnBlock = false;
  Markers.fill(TextPos{});
  MarkersHidden = false;
}

}  // namespace editor
