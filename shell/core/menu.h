// The command menus on the prompt lines: drawing, hints and dispatch all
// read a table, so a new command is one row plus the module that does it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace shell {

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
void DrawMenu();
void RedrawMenu();
void NextItem();
void PreviousItem();
void DispatchMain(bool execute, bool normal, uint8_t letter);
void Dispatch(bool execute, bool normal, uint8_t letter);

}  // namespace shell
