/*
 * Results pass through CheckIo, which records them and selects a drive again after an Abort;
 * ReportIoError also shows the error text.
 */
#include "shell/directory/io_check.h"

#include "shell/core/io_error.h"
#include "shell/core/prompt.h"
#include "shell/directory/dir_table.h"

namespace shell {

::dos::Result lastIoResult = 0;

::dos::Result CheckIo(::dos::Result result) {
  lastIoResult = result;
  if (result == ::dos::err::kAborted) {
    // The drive letter is the first character of the listed path; before any path is known, DOS's
    // current drive is used.
    const char drive =
        dirTable.currentPath.empty() ? ::dos::CurrentDrive() : dirTable.currentPath[0];
    ::dos::SelectDrive(drive);
  }
  return result;
}

bool ReportIoError(::dos::Result result) {
  CheckIo(result);
  if (result == 0) return false;
  const std::string text = IoErrorText(result);
  if (!text.empty()) ReportError(text);
  return true;
}

}  // namespace shell
