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

// Asks for an integer; "+n" and "-n" are relative to current. 0 for an
// empty answer, Esc, or an answer that is not an integer.
int input_integer(std::string_view title, int current);

// Asks for a value in low..high for a setting; true when the answer was
// empty (the setting is left alone).
bool input_setting(int& variable, int message, int low, int high);

// The field translation of an extended key's scan code (0 = ignored).
uint8_t field_key_for_scan(uint8_t scan);

}  // namespace editor
