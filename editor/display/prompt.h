// The prompt line: screen row 1, where the editor asks and tells. It is a
// line buffer that is written to the screen unless keys are waiting, and a
// resting line (the menu hint) it returns to between commands.
#pragma once

#include <string>
#include <string_view>

namespace editor {

void prompt_show(std::string_view text);
void prompt_show_now(std::string_view text);
void prompt_append(std::string_view text);
void prompt_hide_hint();
void prompt_clear();
void prompt_restore();
void prompt_working();
// The keys typed so far of an unfinished command: ^X for a control key,
// "+" for an extended key.
void prompt_show_pending_keys(std::string_view keys);
// Builds the resting line: the menu key names, " for menus", a blank,
// ending one column before the right edge.
void prompt_set_resting(std::string_view menuKeyNames);
// Writes the buffer to row 1 (the screen update calls it).
void prompt_redraw();

// Whether a pull-down menu is open (the menus set it); the resting line
// is not restored over an open menu.
inline bool MenuOpen = false;

// Dialogs keep the line as it was and put it back when they close.
struct PromptSnapshot {
  std::string line;
  int position = 1;
};
PromptSnapshot prompt_snapshot();
void prompt_put_back(const PromptSnapshot& saved);

// For tests and the screen update: the buffer's text and write position.
const std::string& prompt_text();
int prompt_position();

}  // namespace editor
