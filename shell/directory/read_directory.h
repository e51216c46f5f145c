// Rebuilding the table from DOS: read, count, sort and show the current
// directory of the current drive.
#pragma once

#include "platform/dos/dos.h"

namespace shell {

// Appends the entry a directory search found; false (after the message)
// when the table is full.
bool AddEntry(const ::dos::FindData& found);
// Takes the file window's geometry and colours from the layout and the
// configuration.
void SyncFileWindow();
void ReadDirectory();

// Work a layer above adds to every directory read; the wiring fills it in.
struct DirectoryReadHooks {
  void (*readAssociations)() = nullptr;  // the associations of the new directory
};
extern DirectoryReadHooks directoryReadHooks;

}  // namespace shell
