// The shell from start to end: the wiring of its modules, parameters,
// start-up, the main loop, exit.
#pragma once

#include <string>
#include <vector>

namespace shell {

struct HandOffBlock;

// Runs the shell with its parameters (without the program name) and the
// launcher's block when the platform could map one; returns the exit code.
int RunShell(const std::vector<std::string>& parameters, HandOffBlock* block);

// Resets the state, connects the modules and starts up to the main screen.
void StartUp(const std::vector<std::string>& parameters, HandOffBlock* block);

}  // namespace shell
