/*
 * Resets DOS's disk buffers, returns to the saved path when there is one, then rebuilds the table
 * and shows the volume label.
 */
#include "shell/directory/files_command.h"

#include "platform/dos/dos.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"

namespace shell {

void FilesCommand() {
  ::dos::DiskReset();
  if (!dirTable.currentPath.empty()) CheckIo(::dos::ChangeDirectory(dirTable.currentPath));
  ReadDirectory();
  ShowVolumeLabel();
}

}  // namespace shell
