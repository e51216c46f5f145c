/*
 * Connects the shell's menu and key handlers to the directory module: it supplies the status
 * windows with the table's counters, redraws the list, passes cursor keys to the file window, and
 * runs the Files and Sort commands. A handler with `execute` false does nothing.
 */
#include "shell/directory/directory_module.h"

#include "platform/dos/dos.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/files_command.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"
#include "shell/directory/sort_command.h"

namespace shell {

DirectoryFigures CurrentDirectoryFigures() {
  return {dirTable.entryCount, dirTable.dirCount, dirTable.hiddenCount, dirTable.bytesUsed};
}

void ShowListFromTop() {
  SyncFileWindow();
  ShowFromTop();
}

void FileWindowCursorKey(const Key& key) { FileWindowKey(key.code, key.col, key.row); }

void RefreshDrive(const Key& key) {
  // A mouse refresh with a cut path resets the disk, changes to that path, rereads the directory
  // and shows the label, then clears the path so it is used once; any other key runs the Files
  // command.
  if (key.mouse && !input.cutPath.empty()) {
    ::dos::DiskReset();
    CheckIo(::dos::ChangeDirectory(input.cutPath));
    input.cutPath.clear();
    ReadDirectory();
    ShowVolumeLabel();
    return;
  }
  FilesCommand();
}

void Sort(bool execute, bool) {
  if (!execute) return;
  SortCommand();
  // The menu is redrawn after sorting.
  menu.redraw = true;
}

void Files(bool execute, bool) {
  if (!execute) return;
  FilesCommand();
}

}  // namespace shell
