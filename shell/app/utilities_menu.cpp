#include "shell/app/main_menu.h"
#include "shell/core/menu.h"
#include "shell/launch/associations.h"
#include "shell/launch/launch_commands.h"
#include "shell/utilities/system_commands.h"
#include "shell/utilities/utilities.h"

namespace shell {

namespace {

// Back to the main menu. The main loop ends on a 'Q' in the command key, so
// this one must not leave it there.
void LeaveUtilities(bool execute, bool) {
  if (!execute) return;
  menu.level = 1;
  menu.redraw = true;
  menu.commandKey = 0;
}

// In drawing order ("ACDEFMPQSTVX"); the last row is where the cursor
// starts.
constexpr MenuEntry kUtilitiesMenu[] = {
    {'A', "Attributes", "Change Attributes of the File such as Read Only, Archive, Hidden", 21, 2,
     Attributes},
    {'C', "Compare", "Compare Two Files For Likeness", 32, 2, Compare},
    {'D', "Date", "Set the Computers Internal Date", 40, 2, Date},
    {'E', "Equipment", "Display a List of Equipment on this Computer", 45, 2, Equipment},
    {'F', "Format", "Prepare (format, erase) a Disk or Diskette", 55, 2, Format},
    {'M', "Makedirectory", "Make a Subdirectory on this Drive", 62, 2, MakeDirectory},
    {'P', "Point", "Define the Program to Run When Pointing to and Executing a Non-Program File",
     21, 3, PointCommand},
    {'Q', "Quit", "Return to Main Menu", 27, 3, LeaveUtilities},
    {'S', "Switches", "Set Break and Verify Switches", 32, 3, Switches},
    {'T', "Time", "Set the Computers Internal Time", 41, 3, Time},
    {'V', "Volume", "Add, Change or Delete a Volume Label From a Disk or Diskette", 46, 3, Volume},
    {'X', "eXecute", "Run the program that is selected above", 53, 3, Execute},
};

}  // namespace

std::span<const MenuEntry> UtilitiesMenu() { return kUtilitiesMenu; }

void Utilities(bool execute, bool) {
  if (!execute) return;
  menu.level = 2;
  menu.redraw = true;
}

}  // namespace shell
