// The main menu's Drive.
#pragma once

namespace shell {

// When the current drive changed, the trees are told (hooks.driveChanged),
// so that a modified tree is saved and the new drive's one loaded.
void Drive(bool execute, bool normal);
void DriveCommand();

}  // namespace shell
