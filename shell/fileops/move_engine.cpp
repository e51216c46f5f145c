#include <string>

#include "platform/dos/dos.h"
#include "platform/machine.h"
#include "shell/core/keyboard.h"
#include "shell/core/menu.h"
#include "shell/core/prompt.h"
#include "shell/core/shell_state.h"
#include "shell/directory/dir_table.h"
#include "shell/directory/file_window.h"
#include "shell/directory/io_check.h"
#include "shell/fileops/copy.h"
#include "shell/fileops/move_erase.h"

namespace shell {

bool (*moveCompare)(const std::string&, const std::string&) = CompareFiles;

namespace {

// Moves the file across drives: copy, flush, compare, and only then erase
// the source. False when the whole command ends at once, without a message.
bool CopyCompareErase(const std::string& source, int i) {
  std::string hostName;
  std::string target = DestinationFor(source, hostName);
  const FileStamp src = ReadFileStamp(source);
  ReadDestinationSpace();
  menu.commandKey = 'Y';
  const FileStamp dst = ReadFileStamp(target);
  if (dst.exists) {
    // Every existing destination is asked about, whatever Copy's mode.
    destinationFree += dst.size;
    std::string verdict;
    OverwriteVerdict(src.date, src.time, src.size, dst.date, dst.time, dst.size, verdict);
    menu.commandKey = static_cast<uint8_t>(AskOverwrite(verdict, src, dst));
  }
  if (menu.commandKey != 'Y') return true;
  const uint64_t size = static_cast<uint64_t>(dirTable.entries[i]->size);
  if (size > destinationSize) {
    ShowStatus("File Larger Than Destination Disk,  Use Extended Copy.  Hit a key to continue");
    menu.commandKey = GetKey(false).ch;
    return true;
  }
  while (size > destinationFree && menu.commandKey != kEsc) {
    ShowStatus("Not Enough Room on this Disk, Insert new disk or hit Escape");
    menu.commandKey = GetKey(false).ch;
    ClearStatus();
    ::dos::DiskReset();
    ReadDestinationSpace();
    const FileStamp now = ReadFileStamp(target);
    if (now.exists) destinationFree += now.size;
  }
  if (menu.commandKey == kEsc) return false;
  if (!CheckDriveReady(destinationDrive[0])) return false;
  ShowStatus("Copying File...");
  const bool copied = CopyFileData(source, target, hostName);
  ClearStatus();
  // A copy that failed is never compared: when it was refused as onto
  // itself, the source compared with itself would say equal.
  if (copied) {
    // A new long-named file may sit under another alias than the plain one.
    if (!hostName.empty()) target = DestinationFor(source, hostName);
    bool safe = CheckIo(::dos::SyncFile(target)) == 0;
    if (!safe && lastIoResult != ::dos::err::kAborted)
      ReportError("Error While Writing Destination File ... Probably Disk Full!");
    if (safe) {
      ShowStatus("Comparing...");
      if (moveCompare(source, target)) {
        // Two drives over one directory, or a hard link: erasing the
        // source would take the only copy.
        if (!::dos::SameFile(source, target)) {
          ShowStatus("Erasing Source File");
          if (CheckIo(::dos::Delete(source)) != 0 && lastIoResult != ::dos::err::kAborted)
            ReportError("Cannot Erase Source File...  Probably Read Only!");
        }
      } else {
        ShowStatus("Destination Does Not Compare... Will not Erase Source File... press any key");
        menu.commandKey = GetKey(false).ch;
      }
    }
  }
  ClearStatus();
  if (platform::KeyAvailable()) menu.commandKey = GetKey(false).ch;
  return true;
}

// False when the whole command ends at once, without a message.
bool MoveOne(int i) {
  const std::string source = EntryFileName(i);
  std::string hostName;
  const std::string target = DestinationFor(source, hostName);
  ShowHint(2, 2, "Move File " + source);
  ShowHint(2, 4, "To: " + target);
  menu.commandKey = 'Y';
  if (!dirTable.currentPath.empty() && target[0] == dirTable.currentPath[0]) {
    directoryChanged = true;
    // The DOS layer's rename never replaces an existing file.
    // A long host name goes with the file, as a copy keeps it.
    const ::dos::Result r =
        CheckIo(hostName.empty() ? ::dos::Rename(source, target)
                                 : ::dos::RenameHostNamed(source, destinationDirectory, hostName));
    if (r == 0 || r == ::dos::err::kAborted) return true;
    // One drive spanning two file systems moves as across drives.
    if (r != ::dos::err::kNotSameDevice) {
      ShowStatus("Cannot Move this File, File Probably Exists in Destination.  Hit any key ...");
      menu.commandKey = GetKey(false).ch;
      ClearStatus();
      return true;
    }
  }
  return CopyCompareErase(source, i);
}

}  // namespace

void MoveEngine() {
  if (!SelectDestination()) return;
  if (hooks.showFromTop != nullptr)
    hooks.showFromTop();
  else
    ShowFromTop();
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    DirEntry& entry = *dirTable.entries[i];
    if (entry.tagged && !entry.isDirectory()) {
      if (!MoveOne(i)) {
        entry.tagged = 0;
        return;
      }
      if (menu.commandKey == kEsc) {
        ReportError("Move Aborted !");
        entry.tagged = 0;
        return;
      }
    }
    entry.tagged = 0;
    CursorDown();
  }
}

}  // namespace shell
