// The help viewer and the Help command over the shell's own services: its
// boxes, key reader, colours, mouse list rows and the help file in the
// start-up directory.
#pragma once

#include "shell/help/help_viewer.h"

namespace shell {

const HelpServices& ShellHelpServices();
// The services F1 and the Help command use: the shell's own unless a test
// puts an observer in their place (null restores the shell's own).
void UseHelpServices(const HelpServices* services);
// Shows the help of `menu.helpTopic` (the key reader's F1).
void ShowHelpInShell();
// The main menu's Help: the index of topics.
void Help(bool execute, bool normal);

// The help file is read whole; larger files are read up to this size and
// topics beyond it are reported as unreadable.
constexpr uint32_t kHelpFileLimit = 4u << 20;

}  // namespace shell
