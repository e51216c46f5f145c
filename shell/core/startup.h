// The shell from start to end: parameters, start-up, the main loop, exit.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct HandOffBlock;

// Runs the shell with its parameters (without the program name) and the
// launcher's block when the platform could map one; returns the exit code.
int RunShell(const std::vector<std::string>& parameters, HandOffBlock* block);

// The pieces, for tests.
void StartUp(const std::vector<std::string>& parameters, HandOffBlock* block);
void ShowSignOn();
void DrawMainScreen();
void MainLoop();
// One key of the main loop: read, dispatch, redraw the menu when asked.
void MainLoopStep();
void HandleExtendedKey();
void ShutDown();

}  // namespace shell
