// The main screen and the main loop: one key at a time, dispatched to the
// menu or to the keys every screen of the shell knows, until Quit.
#pragma once

#include "shell/core/keyboard.h"

namespace shell {

void ShowSignOn();
void DrawMainScreen();
void MainLoop();
// One key of the main loop: read, dispatch, redraw the menu when asked.
void MainLoopStep();
// Keys every screen of the shell knows: the file window's cursor keys and
// the display switches.
void HandleExtendedKey(const Key& key);
void ShutDown();

// The Quit command: leave the shell for good, after a question unless the
// user is an expert.
void Quit(bool execute, bool normal);

}  // namespace shell
