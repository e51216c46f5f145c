/*
 * Runs the Run command: it asks for a DOS command line, remembered across uses, and hands it to
 * the launcher's command processor as typed.
 */
#include <string>

#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/launch/hand_over.h"
#include "shell/launch/launch_commands.h"

namespace shell {

namespace {
constexpr int kRunHelpTopic = 23;
}  // namespace

void Run(bool execute, bool) {
  if (!execute) return;
  menu.helpTopic = kRunHelpTopic;
  menu.redraw = true;
  ClearPrompt();
  ShowHint(2, 4, "Enter DOS Command or Program Name Just as In Standard DOS, or <ESC> to Exit.");
  ShowPrompt(2, 2, "Enter DOS Command:");
  input.rawKeys = true;
  std::string command = session.recall->runCommand.str();
  if (!EditField(command, 2, 3, 77)) return;
  session.recall->runCommand.assign(command);
  // The typed text is remembered even when the shell was not started by the launcher and must
  // refuse.
  if (!session.launched) {
    RefuseWithoutLauncher(kCannotExecute);
    return;
  }
  // The one place where shell syntax is meant: the text goes as typed.
  HandOverShellText("/C " + command, nullptr);
}

}  // namespace shell
