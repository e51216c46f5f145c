// The main menu: one row a command, the letter, word, description and place
// of its word, and the routine that runs it.
#pragma once

#include <span>

#include "shell/core/menu.h"

namespace shell {

std::span<const MenuEntry> MainMenu();
// The Utilities submenu, menu level 2, in the same form.
std::span<const MenuEntry> UtilitiesMenu();
// The main menu's U: switches the menu lines to the submenu.
void Utilities(bool execute, bool normal);

}  // namespace shell
