#include "shell/directory/directory_module.h"

#include "platform/dos/dos.h"
#include "shell/config/critical_error.h"
#include "shell/config/io_error.h"
#include "shell/core/commands.h"
#include "shell/core/keyboard.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/files_command.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/sort_command.h"

namespace shell {

namespace {

DirectoryFigures Figures() { return {entryCount, dirCount, hiddenCount, bytesUsed}; }

void ShowListFromTop() {
  SyncFileWindow();
  ShowFromTop();
}

uint8_t CursorKey(uint8_t code) { return FileWindowKey(code, mouseCol, mouseRow); }

// Alt-F: from the keyboard the current directory again; from a double
// click on the path line the directory cut there.
void Refresh() {
  if (mouseEvent && !cutPath.empty()) {
    ::dos::DiskReset();
    CheckIo(::dos::ChangeDirectory(cutPath));
    cutPath.clear();
    ReadDirectory();
    ShowVolumeLabel();
    return;
  }
  FilesCommand();
}

}  // namespace

void InstallDirectoryModule() {
  // Start-up runs it before the configuration is read.
  hooks.installCriticalErrorHandler = InstallCriticalErrorHandler;
  hooks.readDirectory = ReadDirectory;
  hooks.showFromTop = ShowListFromTop;
  hooks.fileWindowKey = CursorKey;
  hooks.directoryFigures = Figures;
  hooks.refreshDrive = Refresh;
}

void Sort(bool execute, bool normal) {
  MenuItem("Sort", "Change the Way in Which the Directory is Sorted", normal, 34, 3);
  if (!execute) return;
  SortCommand();
  redrawMenu = true;
}

void Files(bool execute, bool normal) {
  MenuItem("Files", "When Disk is Changed Updates the Directory on the Current Disk", normal,
           39, 2);
  if (!execute) return;
  FilesCommand();
}

}  // namespace shell
