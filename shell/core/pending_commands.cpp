// Menu commands whose work is built elsewhere. Each draws its word and
// description like every command; when a command is built in its own
// module, its stub here is deleted.
#include "shell/core/commands.h"
#include "shell/core/prompt.h"

namespace shell {

void Attributes(bool execute, bool normal) {
  MenuItem("Attributes", "Change Attributes of the File such as Read Only, Archive, Hidden", normal,
           11, 2);
  (void)execute;
}

void Drive(bool execute, bool normal) {
  MenuItem("Drive", "Select a Different Disk Drive", normal, 27, 2);
  (void)execute;
}

void Erase(bool execute, bool normal) {
  MenuItem("Erase", "Erase One or More Files - or - Subdirectories on this Drive", normal, 33, 2);
  (void)execute;
}

void Locate(bool execute, bool normal) {
  MenuItem("Locate", "Find All Occurances of a Filename in All Directories and Subdirectories",
           normal, 50, 2);
  (void)execute;
}

void Move(bool execute, bool normal) {
  MenuItem("Move", "Moves One or More Files From this Drive & Directory Erasing them From Here",
           normal, 57, 2);
  (void)execute;
}

void Name(bool execute, bool normal) {
  MenuItem("Name", "Change the Name of a File or Directory", normal, 62, 2);
  (void)execute;
}

// Row 3 starts the second menu line. DrawMainScreen's menu region, columns 9 to 80 of these two
// lines, covers every word for mouse clicks.
void Options(bool execute, bool normal) {
  MenuItem("Options", "Set Screen Colors, File Window Type and Save ZAPT! Configuration", normal,
           11, 3);
  (void)execute;
}

void Print(bool execute, bool normal) {
  MenuItem("Print", "Display a File on the Screen or Printer -or- Print a Directory List", normal,
           19, 3);
  (void)execute;
}

void Run(bool execute, bool normal) {
  MenuItem("Run", "Access the DOS Command Line to Run a Program or DOS Command", normal, 30, 3);
  (void)execute;
}

void Tree(bool execute, bool normal) {
  MenuItem("Tree", "Display Directorys and Subdirectorys Graphically and Rapidly Access Them",
           normal, 39, 3);
  (void)execute;
}

// A click on this word yields U. The capitals in the description are never read, because the hint
// line lies outside the menu region.
void Utilities(bool execute, bool normal) {
  MenuItem("Utilities", "Attribute Compare Date Equipment Format Makedirectory Switch Time eXecute",
           normal, 44, 3);
  (void)execute;
}

void View(bool execute, bool normal) {
  MenuItem("View", "View Up to 4 Text Files Simultaneously By Leisurely Paging Up or Down", normal,
           54, 3);
  (void)execute;
}

void Words(bool execute, bool normal) {
  MenuItem("Words", "Edit the File to Which You are Pointing with the ZAPT! Editor", normal, 59, 3);
  (void)execute;
}

// A mouse click on a menu word sends the word's first capital, so this word gives X, the same
// letter that a double click in the file window queues.
void Execute(bool execute, bool normal) {
  MenuItem("eXecute", "Run the Program or Switch to the Directory that is Selected Above", normal,
           65, 3);
  (void)execute;
}

}  // namespace shell
