// Cursor movement and editing inside and between neighbouring lines: the
// primitives other modules build on (jumps, typing, one-line moves) and
// the commands of the movement and editing table.
#pragma once

#include <cstdint>

#include "editor/text/text_line.h"
#include "editor/text/window.h"

namespace editor {

// Set by DeleteWord when it joined two lines: the line is kept for
// RestoreLine after the command.
inline bool DeleteWordJoined = false;

// Word characters for word moves, DeleteWord and MarkWord.
bool is_word_char(uint8_t ch);
// Column of the first non-blank cell up to `size`; 0 for a blank line.
int first_nonblank(const TextLine* line);

// One-line cursor moves of the current window; the scroll done (+1 / -1 /
// 0).
int line_up();
int line_down();
void line_end();
void goto_position(TextPos pos);
void insert_char(uint8_t ch, bool show);
void delete_char_at_cursor(bool mayJoin);

// Recomputes every window's cursor row from its top line after lines came
// or went, moving the top line when the cursor left the view.
void windows_refit_rows();
void window_refit_rows(EditWindow* w);

// Tab columns count only ordinary characters.
int printed_column(const TextLine* line, int col);

// Commands.
void CharLeft();
void CharRight();
void WordLeft();
void WordRight();
void NextSentence();
void PreviousSentence();
void LineUp();
void LineDown();
void LineStart();
void LineEnd();
void WindowTop();
void WindowBottom();
void IndentUp();
void IndentDown();
void ScrollUp();
void ScrollDown();
void PageUp();
void PageDown();
void FileTop();
void FileBottom();
void GotoLine();
void GotoColumn();
void PreviousPosition();
void Literal();
void NewLine();
void InsertLine();
void DeleteChar();
void DeleteLeftChar();
void DeleteWord();
void DeleteLineEnd();
void DeleteLine();
void DeleteLineNoUndo();
void Tab();
void BackTab();
void TabSize();
void ToggleCase();
void LowerCase();
void UpperCase();
void ToggleInsert();
void ToggleAutoindent();
void ToggleFixedTabs();

}  // namespace editor
