#include <string>

#include "platform/dos/dos.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"
#include "shell/fileops/name_commands.h"

namespace shell {

namespace {

constexpr int kChangeDirectoryHelpTopic = 54;

// The drive a typed path names, 0 when it names none.
char DriveOfPath(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':')
    return static_cast<char>(::dos::UpperAsciiChar(static_cast<uint8_t>(path[0])));
  return 0;
}

// DOS's change of directory alone leaves another drive's path as that
// drive's current directory while the old drive stays current, which looks
// to the user as if nothing happened: a drive in the path becomes current.
bool ChangeTo(const std::string& path) {
  const char drive = DriveOfPath(path);
  if (drive != 0 && !::dos::DriveValid(drive)) return false;
  if (drive == 0 || path.size() > 2) {
    if (CheckIo(::dos::ChangeDirectory(path)) != ::dos::err::kOk) return false;
  }
  if (drive != 0 && CheckIo(::dos::SelectDrive(drive)) != ::dos::err::kOk) return false;
  return true;
}

}  // namespace

void ChangeDirectoryCommand() {
  menu.helpTopic = kChangeDirectoryHelpTopic;
  const char before = ::dos::CurrentDrive();
  // A click on the path line names the directory already.
  if (input.lastKeyFromMouse && !input.cutPath.empty()) {
    const std::string path = input.cutPath;
    input.cutPath.clear();
    if (!ChangeTo(path)) ReportError("Invalid Directory Specified");
  } else {
    for (;;) {
      session.browseDrive = ::dos::CurrentDrive();
      ClearPrompt();
      ShowHint(2, 4,
               std::string("Enter the Name of the Directory You Wish or Press ") + char(24) +
                   " or " + char(25) + " for a List.");
      ShowPrompt(2, 2, "Change Directory to:");
      std::string& path = dirTable.currentPath;
      if (DriveOfPath(path) != 0) path.erase(0, 2);
      if (!EditPathName(path, 2, 3, 72, false)) {
        std::string full;
        if (::dos::GetCurrentDirectory(0, full) == ::dos::err::kOk) path = full;
        ClearPrompt();
        return;
      }
      if (!path.empty() && ChangeTo(path)) break;
      ReportError("Invalid Directory Specified");
    }
  }
  ClearPrompt();
  ReadDirectory();
  ShowVolumeLabel();
  if (hooks.driveChanged != nullptr && ::dos::CurrentDrive() != before) hooks.driveChanged(before);
}

}  // namespace shell
