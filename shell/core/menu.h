// The command menus on the prompt lines: drawing, hints and dispatch all
// read a table, so a new command is one row plus the module that does it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

// A rectangle of screen cells, 1-based and inclusive.
struct Region {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool contains(int col, int row) const {
    return col >= left && col <= right && row >= top && row <= bottom;
  }
};

struct MenuState {
  int level = 1;  // 2 in the Utilities submenu
  int cursor = 19;
  // The key of the last command, or what a command left there for the
  // main loop ('q' ends it).
  uint8_t commandKey = 0;
  bool redraw = false;  // draw the menu again after this key
  // A command that ends on a key meant as the next command (Locate) keeps
  // it from the flush that follows every command.
  bool keepKeys = false;
  int helpTopic = 10;  // what F1 shows here
  Region region;       // where a click picks a word of the menu
};
extern MenuState menu;

// A command routine: runs its command only when execute is set. The menu
// has already drawn the word by then (normal, or highlighted with the
// description on the hint line), so a routine does nothing else without
// execute.
using CommandRoutine = void (*)(bool execute, bool normal);

struct MenuEntry {
  char letter;
  std::string_view word;
  std::string_view description;
  int column, row;  // of the word, on the prompt lines
  CommandRoutine routine;
  // The key a double click on the word gives after the letter ('M' takes
  // a command straight to its "(M)ultiple" choice); 0 for none.
  char doubleClickKey = 0;
};

// The tables the wiring installs. Without a utilities table menu level 2
// stays on the main menu.
struct MenuTables {
  std::span<const MenuEntry> main;
  std::span<const MenuEntry> utilities;
};
extern MenuTables menus;

// The routine of every row whose command is not built yet: the menu shows
// its word and description, choosing it does nothing.
void CommandNotBuilt(bool execute, bool normal);

// The letter of the highlighted word; 0 without a menu.
uint8_t CurrentMenuLetter();
// The main menu's row of a letter; null when it has none.
const MenuEntry* MainMenuEntry(uint8_t letter);
void DrawMenu();
void RedrawMenu();
void NextItem();
void PreviousItem();
void DispatchMain(bool execute, bool normal, uint8_t letter);
void Dispatch(bool execute, bool normal, uint8_t letter);

}  // namespace shell
