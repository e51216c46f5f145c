// One-line input: the input box with its line editor, and the integer and
// setting questions built on it.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// Shared by every field: insert (true) or overwrite.
inline bool FieldInsertMode = true;

// Help for ^J / F1 inside a field (the help module sets it).
inline void (*FieldHelpHook)() = nullptr;

// Edits `text` (at most 80 characters) in a 3-row box of width
// max(title length + 2, minWidth) at (left, top). Esc empties the text and
// sets the abort flag. Returns at once when the abort flag is set.
void input_box(std::string_view title, int left, int top, int minWidth, std::string& text);

// The line editor alone, for dialogs of several fields in one box the
// caller draws: edits `text` (at most maxLength characters) on the row at
// (row, col), `width` cells wide, drawing nothing unless `visible`. Keys,
// Esc and the abort flag work as in input_box; the answer stays shown.
void field_edit(std::string& text, int row, int col, int width, size_t maxLength, bool visible);
// Draws a field's text as the line editor shows it.
void field_show(const std::string& text, int row, int col, int width);

// Asks for an integer; "+n" and "-n" are relative to current. 0 for an
// empty answer, Esc, or an answer that is not an integer.
int input_integer(std::string_view title, int current);

// Asks for a value in low..high for a setting; true when the answer was
// empty (the setting is left alone).
bool input_setting(int& variable, int message, int low, int high);

// The field translation of an extended key's scan code (0 = ignored).
uint8_t field_key_for_scan(uint8_t scan);

}  // namespace editor
