// ToggleCase, LowerCase and UpperCase: the shown block when the cursor is
// in it, else the character at the cursor. Only ASCII letters change.
#include "editor/commands/editing.h"
#include "editor/text/block.h"
#include "editor/text/state.h"

namespace editor {

namespace {

enum class CaseChange { Toggle, Lower, Upper };

// Letters move between cases by 32, the ASCII gap: with Upper, 'a' (97) becomes 'A' (65); Toggle
// flips either case, and a letter already in the asked case, or any non-letter, comes back
// unchanged.
uint8_t changed(uint8_t ch, CaseChange how) {
  const bool lower = ch >= 'a' && ch <= 'z';
  const bool upper = ch >= 'A' && ch <= 'Z';
  if (lower && how != CaseChange::Lower) return static_cast<uint8_t>(ch - 32);
  if (upper && how != CaseChange::Upper) return static_cast<uint8_t>(ch + 32);
  return ch;
}

// Whether the cursor lies in the shown block, both ends included.
bool cursor_in_block(const EditWindow* w) {
  if (BlockHidden || BlockBeginPos.line == nullptr || BlockEndPos.line == nullptr) return false;
  const TextLine* cur = w->curLine;
  const int col = w->cursorCol;
  // Walks from the block's first line through its links, so a cursor line above the block or below
  // its end line is never met and gives false.
  for (const TextLine* l = BlockBeginPos.line; l != nullptr; l = l->next) {
    if (l == cur) {
      if (l == BlockBeginPos.line && col < BlockBeginPos.col) return false;
      if (l == BlockEndPos.line && col > BlockEndPos.col) return false;
      return true;
    }
    if (l == BlockEndPos.line) return false;
  }
  return false;
}

void change_range(TextLine* line, int from, int to, CaseChange how) {
  // Columns are 1-based, and the range is cut to the line's text, so a range past its end changes
  // nothing.
  if (to > line->size) to = line->size;
  for (int c = from < 1 ? 1 : from; c <= to; ++c) line->text[c] = changed(line->text[c], how);
}

void change_case(CaseChange how) {
  EditWindow* w = CurrentWindow;
  if (cursor_in_block(w)) {
    for (TextLine* l = BlockBeginPos.line; l != nullptr; l = l->next) {
      const int from = l == BlockBeginPos.line ? BlockBeginPos.col : 1;
      // The end column itself lies outside the block: a block ending at column 5 changes columns
      // up to 4 on its last line, while lines between change whole.
      const int to = l == BlockEndPos.line ? BlockEndPos.col - 1 : l->size;
      change_range(l, from, to, how);
      if (l == BlockEndPos.line) break;
    }
  } else if (w->cursorCol <= w->curLine->size) {
    change_range(w->curLine, w->cursorCol, w->cursorCol, how);
  }
  w->modified = true;
}

}  // namespace

void ToggleCase() { change_case(CaseChange::Toggle); }
void LowerCase() { change_case(CaseChange::Lower); }
void UpperCase() { change_case(CaseChange::Upper); }

}  // namespace editor
