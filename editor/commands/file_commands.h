// The file commands of the command table: open, read, save, save as, save
// all, quit all, block writing, directories and the load and save options.
#pragma once

namespace editor {

void SaveFile();
void SaveAs();
void OpenFile();
void SaveAndOpen();
void ReadFile();
void WriteBlock();
void SaveAllExit();
void QuitAll();
void ChangeDirectory();
void Directory();
void DefaultExtension();
void HomeDirectoryCommand();
void ToggleExpandTabs();
void ToggleStripHighBit();
void ToggleWriteTabs();

// Asks until a file is opened into the current window or the user gives
// up; true when one was.
bool ask_and_open();

}  // namespace editor
