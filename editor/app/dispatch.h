// The spine of the editor: the main loop that reads keys or does idle
// work, the key reader that turns keys into command codes, and the
// dispatcher that runs the command of a code.
#pragma once

#include <cstdint>

#include "editor/display/command_codes.h"

namespace editor {

// The action of each command code; modules register theirs at start-up
// (commands_register). A code without an action does nothing.
using CommandAction = void (*)();
inline CommandAction CommandActions[kCommandCount] = {};
// Registers the actions of the commands built so far.
void commands_register();
// Parts of it: the editing commands and typing in the key reader; the file
// commands and the file steps of the dispatcher and the window commands.
void editing_register();
void file_commands_register();
// The block, marker, undo and restore-line commands.
void block_commands_register();
// Find, Replace, FindApplyMacro and FindAgain.
void search_commands_register();
// Help, HelpStatus, HelpSection0-15, and the help hooks of the dialogs.
void help_commands_register();
// The pull-down menus' steps and Key help.
void menu_commands_register();
// DosShell, ShowInfo and ShowFreeMemory.
void shell_commands_register();

// Steps of the key reader and dispatcher that other modules provide. Null
// means the module is not there: the step does nothing.
struct DispatchHooks {
  // Typing: inserts the character at the cursor, drawing its line at once.
  void (*typeCharacter)(uint8_t key) = nullptr;
  // Keeps the cursor line for RestoreLine.
  void (*saveRestoreLine)() = nullptr;
  // Runs the pull-down menu: the chosen code, or 193 for Esc on the bar.
  uint8_t (*runMenu)() = nullptr;
  // Closes every open menu box.
  void (*closeMenus)() = nullptr;
  // A file still arriving: one more block of it in idle time (true while
  // more remains), and all the rest before a command works on the text.
  bool (*backgroundStep)() = nullptr;
  void (*finishBackground)() = nullptr;
};
inline DispatchHooks Hooks;

// Set while a search-and-macro replay runs: one-line scrolls are dropped.
inline bool FindMacroReplaying = false;

// Whether the menu opens again after this code was chosen from it.
bool menu_stays_open(uint8_t code);

void main_loop();
void process_key();
void dispatch_command(uint8_t code);
// Screen and background work while no key waits; true when it ran to its
// end (nothing more to do until the next key).
bool idle_work();

}  // namespace editor
