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

// Puts the commands into the dispatch table and the file steps into the
// window commands' hooks.
void file_commands_register();

}  // namespace editor
