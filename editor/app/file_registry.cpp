// The file commands' codes in the dispatch table, and the file steps the
// dispatcher and the window commands call through their hooks.
#include "editor/app/dispatch.h"
#include "editor/commands/blocks.h"
#include "editor/commands/file_commands.h"
#include "editor/commands/files.h"
#include "editor/commands/window_commands.h"

namespace editor {

void file_commands_register() {
  CommandActions[cmd::SaveFile] = [] { SaveFile(); };
  CommandActions[cmd::SaveAs] = [] { SaveAs(); };
  CommandActions[cmd::OpenFile] = [] { OpenFile(); };
  CommandActions[cmd::SaveAndOpen] = [] { SaveAndOpen(); };
  // The inserted lines change what RestoreLine would put back.
  CommandActions[cmd::ReadFile] = [] {
    ReadFile();
    restore_save();
  };
  CommandActions[cmd::WriteBlock] = [] { WriteBlock(); };
  CommandActions[cmd::SaveAllExit] = [] { SaveAllExit(); };
  CommandActions[cmd::QuitAll] = [] { QuitAll(); };
  CommandActions[cmd::ChangeDirectory] = [] { ChangeDirectory(); };
  CommandActions[cmd::Directory] = [] { Directory(); };
  CommandActions[cmd::DefaultExtension] = [] { DefaultExtension(); };
  CommandActions[cmd::HomeDirectory] = [] { HomeDirectoryCommand(); };
  CommandActions[cmd::ToggleExpandTabs] = [] { ToggleExpandTabs(); };
  CommandActions[cmd::ToggleStripHighBit] = [] { ToggleStripHighBit(); };
  CommandActions[cmd::ToggleWriteTabs] = [] { ToggleWriteTabs(); };
  Hooks.backgroundStep = load_background_step;
  Hooks.finishBackground = load_finish;
  WindowCommandHooks.askAndLoadFile = ask_and_open;
  WindowCommandHooks.askSaveBeforeClose = ask_save_if_modified;
}

}  // namespace editor
