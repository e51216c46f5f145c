/*
 * Shows the mouse switch and the button order, redrawn after each key, and changes the
 * configuration record until Esc.
 */
#include <string>

#include "shell/config/options.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

void MouseOptions() {
  ConfigRecord& c = *session.config;
  for (;;) {
    ClearStatus();
    ClearPrompt();
    ShowHint(2, 4, "Turn the Mouse On/Off or Reverse the Mouse Button Functions - <Esc> to exit");
    ShowPrompt(2, 2, "Mouse Options:     (M)ouse      (R)everse Buttons");
    ShowPrompt(21, 3, c.mouseEnabled != 0 ? "Enabled" : "Disabled");
    if (c.selectButton != 0)
      ShowPrompt(39, 3, "Reversed");
    else
      ShowPrompt(40, 3, "Normal");
    const char key = AskKey(std::string{kEsc, 'M', 'R'});
    if (key == kEsc) return;
    if (key == 'M') {
      // The mouse is found and set up at start-up, so this waits for the next.
      c.mouseEnabled = c.mouseEnabled != 0 ? 0 : 1;
    } else {
      // Reverse swaps the two button fields: with select 0 and cancel 1, the swap gives select 1,
      // which shows as Reversed.
      const uint16_t select = c.selectButton;
      c.selectButton = c.cancelButton;
      c.cancelButton = select;
    }
  }
}

}  // namespace shell
