#include "shell/core/main_loop.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

void Quit(bool execute, bool) {
  if (!execute) return;
  redrawMenu = true;
  char answer = 'Y';
  if (config->expertLevel < '2') {
    ClearPrompt();
    ShowPrompt(2, 2, "QUITTING ZAPT!.   Are You Sure ?     (Y)es   (N)o");
    ShowHint(2, 4, "To Quit Zapt! and Return to DOS Press Y");
    answer = AskKey("YN\x1B");
  }
  if (launched && commandArea != nullptr) commandArea[0] = 0;
  commandKey = answer == 'Y' ? 'q' : 'Z';
}

}  // namespace shell
