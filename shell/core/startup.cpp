/*
 * Runs the shell from start to end: RunShell calls StartUp, MainLoop and ShutDown in that order.
 * StartUp resets the records, picks the launcher's block or the shell's own records, and loads the
 * configuration before drawing and turning the mouse on. Each MainLoopStep reads one key.
 * Characters go to Dispatch, a zero character means an extended key for HandleExtendedKey, and the
 * loop ends once commandKey upper-cased is Q.
 */
#include "shell/core/startup.h"

#include <cstring>

#include "platform/machine.h"
#include "platform/text_window.h"
#include "shell/config/configuration.h"
#include "shell/config/help_shell.h"
#include "shell/core/dos_access.h"
#include "shell/core/keyboard.h"
#include "shell/core/layout.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/screen.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/directory_module.h"

namespace shell {

namespace {

// Shifts only ASCII lower case, so both q and Q end the loop.
uint8_t Upper(uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace

void StartUp(const std::vector<std::string>& parameters, HandOffBlock* block) {
  ResetShellState();
  InstallHelp();
  insertMode = true;
  validDrives = dos::ValidDrives();
  InstallDirectoryModule();
  if (hooks.installCriticalErrorHandler != nullptr) hooks.installCriticalErrorHandler();

  // The block is used only when the launcher gave all four parameters and
  // the platform could map what they name.
  launched = parameters.size() == 4 && block != nullptr;
  // firstStart needs only a first parameter of I, whether the shell was launched or not.
  firstStart = !parameters.empty() && parameters[0] == "I";
  if (launched) {
    config = &block->config;
    recall = &block->recall;
    commandArea = block->commandArea;
    startupDirectory = parameters[3].substr(0, 70);
  } else {
    std::string dir;
    startupDirectory =
        dos::CurrentDirectory(dir) ? dir : std::string(1, dos::CurrentDrive()) + ":\\";
  }
  if (startupDirectory.size() < 3 || startupDirectory.substr(2) != "\\") startupDirectory += "\\";

  platform::TextWindow& t = platform::text();
  t.fullScreen();
  t.setAttr(0x07);
  t.clearWindow();
  LoadConfiguration();
  dos::Version(dosMajor, dosMinor);
  // signOn is read from the loaded configuration; a launched start that is not the first start
  // skips the screen.
  if (config->signOn != 0 && (firstStart || !launched)) ShowSignOn();
  DrawMainScreen();
  if (hooks.loadTreesAtStartUp != nullptr) hooks.loadTreesAtStartUp();
  commandKey = 0;
  menuLevel = 1;

  // The platform has no interrupt vectors to inspect: its driver answers
  // the reset, and the record decides whether the mouse is used at all.
  mousePresent = config->mouseEnabled != 0 && MouseReset();
  if (mousePresent) {
    MouseTextCursor(0xFFFF, 0x7700);
    // The limits cover the whole layout, W columns by R rows.
    MouseLimits(1, 1, layout.W, layout.R);
  }
}

void DrawMainScreen() {
  platform::TextWindow& t = platform::text();
  t.fullScreen();
  t.setAttr(0x07);
  t.clearWindow();
  ComputeLayout();
  DrawFileFrame();
  DrawStatusWindows();
  ShowPathLine();
  ShowVolumeLabel();
  if (hooks.readDirectory != nullptr)
    hooks.readDirectory();
  else
    UpdateTotals();
  // Mouse clicks on these two rows page the list, and clicks on the rows strictly between them
  // pick.
  listTop = 2;
  listBottom = layout.R - 4;
  DrawMenu();
  menuRegion = Region{9, layout.R - 2, 80, layout.R - 1};
}

void HandleExtendedKey() {
  // The file window sees every extended key first. The menu is then redrawn after the toggles, but
  // not after Shift-Tab or an unknown key.
  if (hooks.fileWindowKey != nullptr) hooks.fileWindowKey(extendedCode);
  platform::text().setAttr(0x07);
  redrawMenu = true;
  switch (extendedCode) {
    case key::kShiftTab:
      PreviousItem();
      redrawMenu = false;
      break;
    case key::kAltW:
      config->statusWindows = config->statusWindows ? 0 : 1;
      RebuildScreen();
      break;
    case key::kAltF:
      if (hooks.refreshDrive != nullptr) hooks.refreshDrive();
      break;
    case key::kAltK:
      config->keyStatus = config->keyStatus ? 0 : 1;
      RebuildScreen();
      break;
    case key::kAltC:
      if (hooks.changeDirectoryPrompt != nullptr) hooks.changeDirectoryPrompt();
      break;
    case key::kAltV:
      config->windowType = config->windowType ? 0 : 1;
      RebuildScreen();
      break;
    default:
      redrawMenu = false;
      break;
  }
  // 128 is neither q nor Q, so the loop goes on.
  commandKey = 128;
}

void MainLoopStep() {
  helpTopic = 10;
  criticalErrorsInBox = true;
  tagMode = false;
  if (hooks.saveModifiedTree != nullptr) hooks.saveModifiedTree();
  commandKey = GetKey(true);
  if (commandKey != 0) {
    SetPromptWindow();
    if (commandKey == ' ' || commandKey == '\t') {
      NextItem();
    } else if (commandKey == kEnter) {
      // menuCursor is 1-based into menuLetters. Enter runs the highlighted command, while any
      // other character first redraws that item plainly and then runs the command of the typed
      // letter.
      Dispatch(true, false, static_cast<uint8_t>(menuLetters[static_cast<size_t>(menuCursor - 1)]));
    } else {
      Dispatch(false, true, static_cast<uint8_t>(menuLetters[static_cast<size_t>(menuCursor - 1)]));
      Dispatch(true, false, commandKey);
    }
  } else {
    HandleExtendedKey();
  }
  if (redrawMenu) {
    RedrawMenu();
    redrawMenu = false;
  }
}

void MainLoop() {
  while (Upper(commandKey) != 'Q') MainLoopStep();
}

void ShutDown() {
  // keepAll is false only when commandKey is exactly lower-case q.
  if (hooks.cleanUpTreeFiles != nullptr) hooks.cleanUpTreeFiles(commandKey != 'q');
  platform::VideoBuffer& v = platform::video();
  v.setRows(25);  // the start-up mode again; it clears the screen
  platform::text() = platform::TextWindow();
  v.setCursorType(startupCursorType);
  v.setCursor(1, 1);
}

int RunShell(const std::vector<std::string>& parameters, HandOffBlock* block) {
  StartUp(parameters, block);
  MainLoop();
  ShutDown();
  return 0;
}

}  // namespace shell
