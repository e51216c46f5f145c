#include "shell/core/menu.h"

#include "platform/machine.h"
#include "shell/core/commands.h"
#include "shell/core/dos_access.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"

namespace shell {

SubmenuHooks utilitiesMenu;

namespace {

using CommandRoutine = void (*)(bool, bool);

CommandRoutine MainCommand(uint8_t letter) {
  switch (letter) {
    case 'A':
      return Attributes;
    case 'C':
      return Copy;
    case 'D':
      return Drive;
    case 'E':
      return Erase;
    case 'F':
      return Files;
    case 'H':
      return Help;
    case 'L':
      return Locate;
    case 'M':
      return Move;
    case 'N':
      return Name;
    case 'O':
      return Options;
    case 'P':
      return Print;
    case 'Q':
      return Quit;
    case 'R':
      return Run;
    case 'S':
      return Sort;
    case 'T':
      return Tree;
    case 'U':
      return Utilities;
    case 'V':
      return View;
    case 'W':
      return Words;
    case 'X':
      return Execute;
    default:
      return nullptr;
  }
}

uint8_t CurrentLetter() {
  const int i = menuCursor - 1;
  if (i < 0 || i >= static_cast<int>(menuLetters.size())) return 0;
  return static_cast<uint8_t>(menuLetters[static_cast<size_t>(i)]);
}

void SetMenuRegion() {
  const int rows = platform::video().rows();
  menuRegion = Region{9, rows - 2, 80, rows - 1};
}

}  // namespace

void DispatchMain(bool execute, bool normal, uint8_t letter) {
  const int rows = platform::video().rows();
  menuRegion = Region{1, rows - 3, 80, rows};
  if (CommandRoutine command = MainCommand(letter)) {
    const char drive = dos::CurrentDrive();
    command(execute, normal);
    if (letter == 'D' && execute && hooks.driveChanged != nullptr && dos::CurrentDrive() != drive)
      hooks.driveChanged(drive);
  } else {
    DispatchMain(false, false, CurrentLetter());
    redrawMenu = false;
  }
  FlushKeys();
  SetMenuRegion();
  const size_t at = menuLetters.find(static_cast<char>(letter));
  if (letter != 0 && at != std::string::npos) menuCursor = static_cast<int>(at) + 1;
}

void Dispatch(bool execute, bool normal, uint8_t letter) {
  if (menuLevel == 2 && utilitiesMenu.dispatch != nullptr)
    utilitiesMenu.dispatch(execute, normal, letter);
  else
    DispatchMain(execute, normal, letter);
}

void DrawMenu() {
  ClearPrompt();
  ShowPrompt(2, 2, "Select:");
  // Drawing only: the words, without the dispatcher's flush of the keys.
  for (char letter : menuLetters)
    if (CommandRoutine command = MainCommand(static_cast<uint8_t>(letter))) command(false, true);
  menuCursor = 19;
  if (CommandRoutine command = MainCommand(CurrentLetter())) command(false, false);
  ShowHint(2, 4, "Enter Capital Letter of Desired Menu Item or Use <Tab> or Shift <Tab> and <CR>");
}

void RedrawMenu() {
  listTop = 2;
  listBottom = platform::video().rows() - 4;
  if (menuLevel == 2 && utilitiesMenu.draw != nullptr)
    utilitiesMenu.draw();
  else
    DrawMenu();
}

void NextItem() {
  Dispatch(false, true, CurrentLetter());
  const int count = static_cast<int>(menuLetters.size());
  menuCursor = menuCursor >= count ? 1 : menuCursor + 1;
  Dispatch(false, false, CurrentLetter());
}

void PreviousItem() {
  Dispatch(false, true, CurrentLetter());
  const int count = static_cast<int>(menuLetters.size());
  menuCursor = menuCursor <= 1 ? count : menuCursor - 1;
  Dispatch(false, false, CurrentLetter());
}

}  // namespace shell
