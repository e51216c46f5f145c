// The pull-down menus: running them (keys, drawing, the values of settings
// in their items, the keys of the highlighted command on the prompt line)
// and closing them. The menus stay drawn while the command chosen from
// them runs; the dispatcher closes them afterwards unless the command is
// one after which they open again where they were.
#pragma once

#include <cstdint>

#include "editor/commands/menu_tree.h"

namespace editor {

// The tree in use, built at start-up.
inline MenuTree Menus;

// Builds Menus from the description; 0 or the message number of the fault.
int menus_prepare(std::span<const uint8_t> description);

// What the menus need from above: the screen work the main loop does in
// idle time, run under open menus when a command left the screen to be
// redrawn (true when it ran to its end). Without it the menus redraw the
// windows themselves.
struct MenuHookTable {
  bool (*idleWork)() = nullptr;
};
inline MenuHookTable MenuHooks;

// Runs the menus from the last active one (the bar the first time) until
// an item is chosen: its command code, or 193 for Esc on the bar (or an
// abort). The boxes stay drawn.
uint8_t menu_run();
// Puts back the screen under every open menu; the next run starts at the
// bar, on the title used last.
void menu_close_all();
// Draws the open menus again over what the screen now shows (after the
// screen was cleared or redrawn under them).
void menu_redraw();

// The text an item shows at its right end: "  " and a check mark or three
// blanks, a number, a name; "" when it shows none.
std::string menu_item_value(const MenuItem& item);

// Key help (the keys of the highlighted item on the prompt line) on / off.
void ToggleKeyHelp();

}  // namespace editor
