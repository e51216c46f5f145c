// The pull-down menus in the program: the dispatcher's and the screen's
// menu steps, Key help, the File menu opened when the last window closes,
// and the window list of Go to window.
#include <string>
#include <vector>

#include "editor/app/dispatch.h"
#include "editor/commands/menus.h"
#include "editor/commands/window_commands.h"
#include "editor/display/bindings.h"
#include "editor/display/keyboard.h"
#include "editor/display/message_numbers.h"
#include "editor/display/pick_list.h"
#include "editor/display/screen.h"

namespace editor {

namespace {

constexpr int kWindowListLeft = 17;
constexpr int kWindowListTop = 8;

PickList windowList;  // keeps its current item between uses

int pick_window(const std::vector<std::string>& items) {
  windowList.left = kWindowListLeft;
  windowList.top = kWindowListTop;
  windowList.first = 1;
  windowList.hintMessage = msg::kBrowseHint;
  windowList.titleMessage = msg::kWindowsTitle;
  windowList.byDigit = true;
  windowList.items = items;
  const int chosen = pick_list(windowList);
  windowList.items.clear();
  return chosen < 0 ? 0 : chosen;
}

}  // namespace

void menu_commands_register() {
  CommandActions[cmd::ToggleKeyHelp] = [] { ToggleKeyHelp(); };
  Hooks.runMenu = menu_run;
  Hooks.closeMenus = menu_close_all;
  ScreenHooks.redrawMenu = menu_redraw;
  ScreenHooks.closeMenu = menu_close_all;
  MenuHooks.idleWork = idle_work;
  // With no window left the File menu opens, as if typed.
  WindowCommandHooks.openFileMenu = [] { key_push_text(DerivedKeys.menu[0] + "F"); };
  WindowCommandHooks.pickWindow = pick_window;
}

}  // namespace editor
