/*
 * Lists the main menu's commands as constant MenuEntry rows. Each row carries its hot letter, the
 * word drawn on the menu line, the description, the place of the word (column, then row) and the
 * routine to run. Copy, Erase and Move also carry the letter 'M' for their multiple form. The
 * words sit on rows 2 and 3 with one blank column between neighbours: Attributes spans columns
 * 11-20, so Copy starts at 22. Help takes its word and description from helptext instead of
 * literals.
 */
#include "shell/app/main_menu.h"

#include "shell/config/options.h"
#include "shell/core/main_loop.h"
#include "shell/directory/directory_module.h"
#include "shell/fileops/copy.h"
#include "shell/fileops/drive_command.h"
#include "shell/fileops/move_erase.h"
#include "shell/fileops/name_commands.h"
#include "shell/help/help_shell.h"
#include "shell/help/help_viewer.h"
#include "shell/launch/launch_commands.h"
#include "shell/print/print.h"
#include "shell/tree/tree_window.h"
#include "shell/utilities/utilities.h"
#include "shell/viewer/view_command.h"

namespace shell {

namespace {

// The main menu in drawing order; the last row is where the cursor starts.
// Copy, Erase and Move take a double click on their word to "(M)ultiple".
constexpr MenuEntry kMainMenu[] = {
    {'A', "Attributes", "Change Attributes of the File such as Read Only, Archive, Hidden", 11, 2,
     Attributes},
    {'C', "Copy", "Make a Copy of One or More files To a Different Drive and/or Directory", 22, 2,
     Copy, 'M'},
    {'D', "Drive", "Select a Different Disk Drive", 27, 2, Drive},
    {'E', "Erase", "Erase One or More Files - or - Subdirectories on this Drive", 33, 2, Erase,
     'M'},
    {'F', "Files", "When Disk is Changed Updates the Directory on the Current Disk", 39, 2, Files},
    {'H', helptext::kWord, helptext::kDescription, 45, 2, Help},
    {'L', "Locate", "Find All Occurances of a Filename in All Directories and Subdirectories", 50,
     2, Locate},
    {'M', "Move", "Moves One or More Files From this Drive & Directory Erasing them From Here", 57,
     2, Move, 'M'},
    {'N', "Name", "Change the Name of a File or Directory", 62, 2, Name},
    {'O', "Options", "Set Screen Colors, File Window Type and Save ZAPT! Configuration", 11, 3,
     Options},
    {'P', "Print", "Display a File on the Screen or Printer -or- Print a Directory List", 19, 3,
     Print},
    {'Q', "Quit", "Quit ZAPT! and Return to DOS", 25, 3, Quit},
    {'R', "Run", "Access the DOS Command Line to Run a Program or DOS Command", 30, 3, Run},
    {'S', "Sort", "Change the Way in Which the Directory is Sorted", 34, 3, Sort},
    {'T', "Tree", "Display Directorys and Subdirectorys Graphically and Rapidly Access Them", 39, 3,
     Tree},
    {'U', "Utilities", "Attribute Compare Date Equipment Format Makedirectory Switch Time eXecute",
     44, 3, Utilities},
    {'V', "View", "View Up to 4 Text Files Simultaneously By Leisurely Paging Up or Down", 54, 3,
     View},
    {'W', "Words", "Edit the File to Which You are Pointing with the ZAPT! Editor", 59, 3, Words},
    {'X', "eXecute", "Run the Program or Switch to the Directory that is Selected Above", 65, 3,
     Execute},
};

}  // namespace

// The span views a constant array with static lifetime, so it stays valid for the whole run.
// Start-up stores it beside UtilitiesMenu() in the menu tables, and the U entry's routine switches
// the menu level to that second table.
std::span<const MenuEntry> MainMenu() { return kMainMenu; }

}  // namespace shell
