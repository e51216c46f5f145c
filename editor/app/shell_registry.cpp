// The DOS shell, the information window and the free-memory box in the
// dispatch table.
#include "editor/app/dispatch.h"
#include "editor/commands/dos_shell.h"
#include "editor/commands/info_screen.h"

namespace editor {

void shell_commands_register() {
  CommandActions[cmd::DosShell] = run_dos_command;
  CommandActions[cmd::ShowInfo] = show_info;
  CommandActions[cmd::ShowFreeMemory] = ShowFreeMemory;
}

}  // namespace editor
