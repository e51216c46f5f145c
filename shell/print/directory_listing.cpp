/*
 * Sends a listing of the current directory table to the print output: a volume and path heading, a
 * column header, one line per entry and a closing version line. Each write is checked, and the
 * first failure stops the listing.
 */
#include <string>

#include "shell/core/dos_access.h"
#include "shell/core/version.h"
#include "shell/directory/dir_table.h"
#include "shell/print/print_engine.h"

namespace shell {

void PrintDirectoryListing() {
  // The drive is the path's first character, and an empty path passes 0.
  const char drive = dirTable.currentPath.empty() ? 0 : dirTable.currentPath[0];
  if (!PrintLine("Directory Listing of Volume " + dos::VolumeLabel(drive))) return;
  if (!PrintLine(dirTable.currentPath)) return;
  if (!PrintLine()) return;
  if (!PrintLine("File Name         Date          Time         Size")) return;
  if (!PrintWrite("---------         ----          ----         ----")) return;
  std::string line;
  for (int i = 1; i <= dirTable.entryCount; ++i) {
    const DirEntry& e = *dirTable.entries[i];
    // Each entry line starts with its own line break, since the dashed header was written without
    // one.
    line = "\r\n";
    line.append(e.nameText());
    line += "    ";
    line.append(e.dateText());
    line += "    ";
    line.append(e.timeText());
    if (e.isDirectory()) {
      line += "  Directory";
    } else {
      std::string size = std::to_string(e.size);
      // Sizes are right-aligned in 7 columns, so 512 becomes four spaces then 512. Longer sizes
      // just widen the line.
      if (size.size() < 7) size.insert(0, 7 - size.size(), ' ');
      line += "    " + size;
    }
    if (!PrintWrite(line)) return;
  }
  if (!PrintLine()) return;
  if (!PrintLine()) return;
  PrintWrite(std::string("    Zapt! Print Utility Version ") + kVersion + kReleaseNotice);
}

}  // namespace shell
