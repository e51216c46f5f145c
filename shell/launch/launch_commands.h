// The main-menu commands that end the shell to have the launcher run
// something: Run, eXecute and Words (Quit, which only ends, is in core).
#pragma once

namespace shell {

void Run(bool execute, bool normal);
// Also the Utilities submenu's X.
void Execute(bool execute, bool normal);
void Words(bool execute, bool normal);

}  // namespace shell
