#include "shell/fileops/drive_command.h"

#include "shell/core/dos_access.h"
#include "shell/core/menu.h"
#include "shell/core/shell_state.h"

namespace shell {

void Drive(bool execute, bool normal) {
  const char drive = dos::CurrentDrive();
  CommandNotBuilt(execute, normal);
  if (execute && hooks.driveChanged != nullptr && dos::CurrentDrive() != drive)
    hooks.driveChanged(drive);
}

}  // namespace shell
