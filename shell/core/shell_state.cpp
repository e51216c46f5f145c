#include "shell/core/shell_state.h"

#include <cstring>

#include "shell/core/layout.h"
#include "shell/core/menu.h"

namespace shell {

namespace {
// The shell's own records, used when no launcher lends its block.
ConfigRecord ownConfig;
RecallRecord ownRecall;
}  // namespace

Session session{&ownConfig, &ownRecall};
ShellHooks hooks;

void ResetShellState() {
  std::memset(&ownConfig, 0, sizeof ownConfig);
  std::memset(&ownRecall, 0, sizeof ownRecall);
  session = Session{&ownConfig, &ownRecall};
  menu = MenuState{};
  input = InputState{};
  layout = Layout{};
}

}  // namespace shell
