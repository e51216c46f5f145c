// The main menu's Drive.
#pragma once

namespace shell {

// The choice of a drive is still to come; what follows it is already
// here: when the current drive changed, the trees are told
// (hooks.driveChanged), so that a modified tree is saved and the new
// drive's one loaded.
void Drive(bool execute, bool normal);

}  // namespace shell
