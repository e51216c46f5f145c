// The help viewer and the Help command over the shell's own services: its
// boxes, key reader, colours, mouse list rows and the help file in the
// start-up directory.
#pragma once

#include "shell/config/help_viewer.h"

namespace shell {

HelpHost& ShellHelpHost();
// The host F1 and the Help command use: the shell's own unless a test
// puts an observer in its place (null restores the shell's own).
void UseHelpHost(HelpHost* host);
// Shows the help of `helpTopic` (the key reader's F1).
void ShowHelpInShell();
// Connects F1 of the key reader to the help viewer, unless something else
// already answers F1.
void InstallHelp();

// The help file is read whole; larger files are read up to this size and
// topics beyond it are reported as unreadable.
constexpr uint32_t kHelpFileLimit = 4u << 20;

}  // namespace shell
