// The help commands in the dispatch table, and help on the running
// command for the dialogs below: F1 / ^J in a field, a question, a list or
// a menu item shows the section of the command that asked.
#include "editor/app/dispatch.h"
#include "editor/commands/help.h"
#include "editor/display/help_hook.h"
#include "editor/display/input.h"

namespace editor {

void help_commands_register() {
  CommandActions[cmd::Help] = [] { help_index(); };
  CommandActions[cmd::HelpStatus] = [] { help_status(); };
  // HelpSection0-15 show the section of their own code.
  for (int code = cmd::HelpSection0; code < cmd::HelpSection0 + 16; ++code)
    CommandActions[code] = [] { help_show(LastCommand); };
  FieldHelpHook = [] { help_show(LastCommand); };
  CommandHelpHook = [](uint8_t code) { help_show(code); };
}

}  // namespace editor
