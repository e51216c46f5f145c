#include "shell/directory/files_command.h"

#include "platform/dos/dos.h"
#include "shell/config/io_error.h"
#include "shell/directory/core_api.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/read_directory.h"

namespace shell {

void FilesCommand() {
  ::dos::DiskReset();
  if (!currentPath.empty()) CheckIo(::dos::ChangeDirectory(currentPath));
  ReadDirectory();
  core_api::ShowVolumeLabel();
}

}  // namespace shell
