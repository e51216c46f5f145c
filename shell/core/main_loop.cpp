/*
 * Runs the main screen: it draws the frame, the file list and the menu, then each step reads one
 * key, sending characters to the menu dispatcher and extended keys to the file window hook and the
 * display switches, until the command key is Q or q. ShutDown returns to 25 rows and the start-up
 * cursor. Any hook left null is skipped.
 */
#include "shell/core/main_loop.h"

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "platform/scan_codes.h"
#include "platform/text_window.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"

namespace shell {

void DrawMainScreen() {
  DrawScreenFrame();
  if (hooks.readDirectory != nullptr)
    hooks.readDirectory();
  else
    UpdateTotals();
  input.listTop = 2;
  input.listBottom = layout.R - 4;
  DrawMenu();
  // Clicks pick menu words only on these two rows.
  menu.region = Region{9, layout.R - 2, 80, layout.R - 1};
}

void HandleExtendedKey(const Key& key) {
  if (hooks.fileWindowKey != nullptr) hooks.fileWindowKey(key);
  platform::text().setAttr(0x07);
  // Set by default; only the display switches and the drive and directory keys keep it, Shift-Tab
  // and unknown keys clear it.
  menu.redraw = true;
  switch (key.code) {
    case platform::scan::kShiftTab:
      PreviousItem();
      menu.redraw = false;
      break;
    case platform::scan::kAltW:
      session.config->statusWindows = session.config->statusWindows ? 0 : 1;
      RebuildScreen();
      break;
    case platform::scan::kAltF:
      if (hooks.refreshDrive != nullptr) hooks.refreshDrive(key);
      break;
    case platform::scan::kAltK:
      session.config->keyStatus = session.config->keyStatus ? 0 : 1;
      RebuildScreen();
      break;
    case platform::scan::kAltC:
      if (hooks.changeDirectoryPrompt != nullptr) hooks.changeDirectoryPrompt();
      break;
    case platform::scan::kAltV:
      session.config->windowType = session.config->windowType ? 0 : 1;
      RebuildScreen();
      break;
    default:
      menu.redraw = false;
      break;
  }
  // Replaces the last character key, so an extended key does not leave a letter in commandKey.
  menu.commandKey = 128;
}

void MainLoopStep() {
  menu.helpTopic = 10;
  input.criticalErrorsInBox = true;
  input.tagMode = false;
  if (hooks.saveModifiedTree != nullptr) hooks.saveModifiedTree();
  const Key key = GetKey(true);
  menu.commandKey = key.ch;
  if (!key.extended()) {
    SetPromptWindow();
    if (menu.commandKey == ' ' || menu.commandKey == '\t') {
      NextItem();
    } else if (menu.commandKey == kEnter) {
      Dispatch(true, false, CurrentMenuLetter());
    } else {
      Dispatch(false, true, CurrentMenuLetter());
      Dispatch(true, false, menu.commandKey);
    }
  } else {
    HandleExtendedKey(key);
  }
  if (menu.redraw) {
    RedrawMenu();
    menu.redraw = false;
  }
}

void MainLoop() {
  while (::dos::UpperAsciiChar(menu.commandKey) != 'Q') MainLoopStep();
}

void ShutDown() {
  // Passes false only when a command left a lower-case 'q'.
  if (hooks.cleanUpTreeFiles != nullptr) hooks.cleanUpTreeFiles(menu.commandKey != 'q');
  platform::VideoBuffer& v = platform::video();
  v.setRows(25);  // the start-up mode again; it clears the screen
  platform::text() = platform::TextWindow();
  v.setCursorType(session.startupCursorType);
  v.setCursor(1, 1);
}

}  // namespace shell
