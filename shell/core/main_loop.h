// The main screen and the main loop: one key at a time, dispatched to the
// menu or to the keys every screen of the shell knows, until Quit.
#pragma once

namespace shell {

void ShowSignOn();
void DrawMainScreen();
void MainLoop();
// One key of the main loop: read, dispatch, redraw the menu when asked.
void MainLoopStep();
void HandleExtendedKey();
void ShutDown();

// The Quit command: leave the shell for good, after a question unless the
// user is an expert.
void Quit(bool execute, bool normal);

}  // namespace shell
