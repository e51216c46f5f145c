/*
 * Lets the user switch the current drive. DriveCommand lists the valid drives and reads a letter,
 * then selects that drive. When the disk answers, it rereads the directory and shows the volume
 * label; when it does not, it goes back to the directory table's path and drive. Drive is the menu
 * entry that runs it and asks for a redraw.
 */
#include "shell/fileops/drive_command.h"

#include <string>

#include "platform/dos/dos.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/core/status_windows.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/io_check.h"
#include "shell/directory/read_directory.h"
#include "shell/fileops/copy.h"

namespace shell {

namespace {

constexpr int kDriveHelpTopic = 13;

}  // namespace

void DriveCommand() {
  menu.helpTopic = kDriveHelpTopic;
  const char before = ::dos::CurrentDrive();
  ClearPrompt();
  ShowPrompt(2, 2, "Select Disk Drive To Use:");
  ShowHint(2, 4, "Hit Letter of Desired Drive or <ESC> to Remain Unchanged");
  ShowDriveList(before, 30, 2);
  const char letter = AskDriveLetter();
  if (letter == kEsc) return;
  ShowDriveList(letter, 30, 2);
  ::dos::DiskReset();
  CheckIo(::dos::SelectDrive(letter));
  if (CheckDriveReady(letter)) {
    ReadDirectory();
    ShowVolumeLabel();
  } else {
    // The old directory names its drive too: both come back.
    CheckIo(::dos::ChangeDirectory(dirTable.currentPath));
    if (!dirTable.currentPath.empty()) CheckIo(::dos::SelectDrive(dirTable.currentPath[0]));
  }
  // The hook gets the old letter and runs only when it is set and the drive really moved: a failed
  // ready check restores the old drive, so no call follows.
  if (hooks.driveChanged != nullptr && ::dos::CurrentDrive() != before) hooks.driveChanged(before);
}

void Drive(bool execute, bool) {
  if (!execute) return;
  DriveCommand();
  ClearPrompt();
  menu.redraw = true;
}

}  // namespace shell
