/*
 * Turns DOS results into the shell's messages. CheckIo records every result; after an Abort it
 * selects again the drive of the current path, or DOS's current drive when no path is set.
 * ReportIoError shows the message unless the result is success or an Abort.
 */
#include "shell/config/io_error.h"

#include "shell/directory/core_api.h"
#include "shell/directory/dir_table.h"

namespace shell {

::dos::Result lastIoResult = 0;

std::string IoErrorText(::dos::Result result) {
  switch (result) {
    case 0:
    case ::dos::err::kAborted:
      return {};
    case 2: return "Cannot Find the File";
    case 3: return "Directory is Not Found";
    case 4: return "Too Many Files are Open !";
    case 5: return "Cannot Access this File !   Probably a Read Only File.";
    case 101: return "Disk is Full !";
    default: return "Error Code " + std::to_string(result);
  }
}

::dos::Result CheckIo(::dos::Result result) {
  lastIoResult = result;
  if (result == ::dos::err::kAborted) {
    const char drive = currentPath.empty() ? ::dos::CurrentDrive() : currentPath[0];
    ::dos::SelectDrive(drive);
  }
  return result;
}

bool ReportIoError(::dos::Result result) {
  CheckIo(result);
  if (result == 0) return false;
  const std::string text = IoErrorText(result);
  if (!text.empty()) core_api::ReportError(text);
  return true;
}

}  // namespace shell
