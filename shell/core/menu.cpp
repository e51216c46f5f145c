/*
 * Drives the prompt-line menus from the installed tables. The utilities table is active only at
 * level 2 and when installed. Dispatch finds an entry by its letter, redraws its word, calls its
 * routine, then moves the 1-based cursor onto it. Next and previous wrap around, drawing the old
 * word normal and the new one highlighted.
 */
#include "shell/core/menu.h"

#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"

namespace shell {

MenuState menu;
MenuTables menus;

void CommandNotBuilt(bool, bool) {}

namespace {

std::span<const MenuEntry> ActiveTable() {
  return menu.level == 2 && !menus.utilities.empty() ? menus.utilities : menus.main;
}

const MenuEntry* Find(std::span<const MenuEntry> table, uint8_t letter) {
  for (const MenuEntry& e : table)
    if (static_cast<uint8_t>(e.letter) == letter) return &e;
  return nullptr;
}

// Draws the entry's word (and its hint when highlighted), then lets its
// routine act.
void Run(const MenuEntry& e, bool execute, bool normal) {
  MenuItem(e.word, e.description, normal, e.column, e.row);
  e.routine(execute, normal);
}

uint8_t CurrentLetter(std::span<const MenuEntry> table) {
  // The cursor is 1-based; 0 or past the end gives letter 0, as the default cursor of 19 does on a
  // shorter table.
  const int i = menu.cursor - 1;
  if (i < 0 || i >= static_cast<int>(table.size())) return 0;
  return static_cast<uint8_t>(table[static_cast<size_t>(i)].letter);
}

void SetMenuRegion() {
  const int rows = platform::video().rows();
  menu.region = Region{9, rows - 2, 80, rows - 1};
}

void DispatchIn(std::span<const MenuEntry> table, bool execute, bool normal, uint8_t letter) {
  const int rows = platform::video().rows();
  // The whole prompt area takes clicks while the routine runs; SetMenuRegion narrows it to the
  // menu rows afterwards.
  menu.region = Region{1, rows - 3, 80, rows};
  if (const MenuEntry* e = Find(table, letter)) {
    Run(*e, execute, normal);
  } else {
    // Not a letter of this menu: the highlighted word stays as it was.
    if (Find(table, CurrentLetter(table)) != nullptr)
      DispatchIn(table, false, false, CurrentLetter(table));
    menu.redraw = false;
  }
  // keepKeys is reset here, so it spares the keys of one command only.
  if (!menu.keepKeys) FlushKeys();
  menu.keepKeys = false;
  SetMenuRegion();
  // Letter 0 or one not in the table leaves the cursor where it was.
  for (size_t i = 0; i < table.size(); ++i)
    if (letter != 0 && static_cast<uint8_t>(table[i].letter) == letter)
      menu.cursor = static_cast<int>(i) + 1;
}

void DrawTable(std::span<const MenuEntry> table, std::string_view title) {
  ClearPrompt();
  ShowPrompt(2, 2, title);
  // Drawing only: the words, without the dispatcher's flush of the keys.
  for (const MenuEntry& e : table) Run(e, false, true);
  // Draws the last entry highlighted and leaves the cursor there: a table of 5 entries leaves it
  // at 5.
  menu.cursor = static_cast<int>(table.size());
  if (const MenuEntry* e = Find(table, CurrentLetter(table))) Run(*e, false, false);
  ShowHint(2, 4, "Enter Capital Letter of Desired Menu Item or Use <Tab> or Shift <Tab> and <CR>");
}

}  // namespace

uint8_t CurrentMenuLetter() { return CurrentLetter(ActiveTable()); }

const MenuEntry* MainMenuEntry(uint8_t letter) { return Find(menus.main, letter); }

void DispatchMain(bool execute, bool normal, uint8_t letter) {
  DispatchIn(menus.main, execute, normal, letter);
}

void Dispatch(bool execute, bool normal, uint8_t letter) {
  // Escape leaves the submenu as its Quit does.
  if (ActiveTable().data() == menus.utilities.data() && letter == kEsc) letter = 'Q';
  DispatchIn(ActiveTable(), execute, normal, letter);
}

void DrawMenu() { DrawTable(menus.main, "Select:"); }

void RedrawMenu() {
  input.listTop = 2;
  input.listBottom = platform::video().rows() - 4;
  if (menu.level == 2 && !menus.utilities.empty())
    DrawTable(menus.utilities, "Utilities SubMenu:");
  else
    DrawMenu();
}

void NextItem() {
  const std::span<const MenuEntry> table = ActiveTable();
  Dispatch(false, true, CurrentLetter(table));
  const int count = static_cast<int>(table.size());
  // At the last entry it wraps to 1.
  menu.cursor = menu.cursor >= count ? 1 : menu.cursor + 1;
  Dispatch(false, false, CurrentLetter(table));
}

void PreviousItem() {
  const std::span<const MenuEntry> table = ActiveTable();
  Dispatch(false, true, CurrentLetter(table));
  const int count = static_cast<int>(table.size());
  // At the first entry it wraps to the last.
  menu.cursor = menu.cursor <= 1 ? count : menu.cursor - 1;
  Dispatch(false, false, CurrentLetter(table));
}

}  // namespace shell
