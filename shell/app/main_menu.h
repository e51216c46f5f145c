// The main menu: one row a command, the letter, word, description and place
// of its word, and the routine that runs it.
#pragma once

#include <span>

#include "shell/core/menu.h"

namespace shell {

std::span<const MenuEntry> MainMenu();

}  // namespace shell
