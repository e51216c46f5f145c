/*
 * Toggles the DOS Break and Verify settings from the prompt line, one key per change, until a key
 * other than B or V arrives.
 */
#include <string>

#include "shell/core/dos_access.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/utilities/system_commands.h"

namespace shell {

namespace {

constexpr int kSwitchesHelpTopic = 35;

const char* State(bool on) { return on ? "On " : "Off"; }

}  // namespace

void SwitchesCommand() {
  menu.helpTopic = kSwitchesHelpTopic;
  ClearPrompt();
  ShowPrompt(2, 2, "Change Switch Settings .....   (B)reak    (V)erify   (Q)uit");
  ShowHint(2, 4, "Select Item to Change By Pressing Capital Letter and/or Type Q to Exit");
  for (;;) {
    // What DOS holds now, never what was asked for: the record keeps the
    // states the next start applies.
    const bool breakOn = dos::GetBreakCheck(), verifyOn = dos::GetVerify();
    // Each pass copies the live states into the config record before drawing them, so the last
    // state shown is the one kept.
    session.config->ctrlBreak = breakOn ? 1 : 0;
    session.config->verify = verifyOn ? 1 : 0;
    ShowPrompt(2, 3, "Current Settings are:");
    ShowPrompt(36, 3, State(breakOn));
    ShowPrompt(47, 3, State(verifyOn));
    // B and V flip the state read on this pass, and the next pass reads it back; Q or Escape ends
    // the loop.
    switch (AskKey(std::string{'B', 'V', 'Q', kEsc})) {
      case 'B':
        dos::SetBreakCheck(!breakOn);
        break;
      case 'V':
        dos::SetVerify(!verifyOn);
        break;
      default:
        return;
    }
  }
}

void Switches(bool execute, bool) {
  if (!execute) return;
  SwitchesCommand();
  menu.redraw = true;
}

}  // namespace shell
