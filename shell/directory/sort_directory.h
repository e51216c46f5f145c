// The order of the directory table: a Shell sort over the pointers only,
// with one comparison rule per sort key.
#pragma once

#include "shell/directory/dir_table.h"

namespace shell {

// sortKey: 'N' name, 'E' extension, 'D' date, 'S' size, 'T' time; any
// other value (normally 'O') leaves DOS order.
bool SortKeyIsActive(char sortKey);
// True when a must come after b; equal keys give false, so the sort never
// swaps them.
bool EntryGreater(const DirEntry& a, const DirEntry& b, char sortKey, bool dirsFirst);
// Sorts dirTable.entries[1..entryCount].
void SortDirectory(char sortKey, bool dirsFirst);

}  // namespace shell
