/*
 * When executed, sets menu.redraw, asks for confirmation only below expert level '2', clears the
 * launcher's command area and sets menu.commandKey to 'q' on Y, otherwise 'Z'.
 */
#include "shell/core/main_loop.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

void Quit(bool execute, bool) {
  if (!execute) return;
  menu.redraw = true;
  char answer = 'Y';
  if (session.config->expertLevel < '2') {
    ClearPrompt();
    ShowPrompt(2, 2, "QUITTING ZAPT!.   Are You Sure ?     (Y)es   (N)o");
    ShowHint(2, 4, "To Quit Zapt! and Return to DOS Press Y");
    answer = AskKey("YN\x1B");
  }
  if (session.launched && session.commandArea != nullptr) session.commandArea[0] = 0;
  menu.commandKey = answer == 'Y' ? 'q' : 'Z';
}

}  // namespace shell
